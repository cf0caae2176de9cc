/*
 * Runs the engine without a window and checks what its parts promise each other: nodes and
 * handles, script events, timers, sequences, tweens, animators, hit tests, the interface and scene
 * loads. A test builds nodes, moves time on by hand in frames of 1/60 s and then reads the nodes
 * or a journal that the test scripts write to. That journal is shared, so tests clear it after
 * their setup when the exact list of entries matters. Removals and ordinary scene loads wait for
 * the end of a frame, which is why a step stands between many actions and their checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animators.h"
#include "platform/audio.h"
#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/hit_tests.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/timers.h"
#include "platform/tweens.h"
#include "platform/ui_layout.h"
#include "platform/view.h"

using namespace platform;

namespace {

// A script that writes every lifecycle call into a shared journal.
std::vector<std::string> journal;

// The tag goes in front of each entry and is copied along with the script, so a copied node writes
// the same entries as its source. Tests that must tell two scripts apart give them different tags.
struct Counter : ScriptOf<Counter> {
    explicit Counter(std::string t = "c") : tag(std::move(t)) {}
    std::string tag;
    int value = 0;
    void on_create() override { journal.push_back(tag + ":create"); }
    void on_enable() override { journal.push_back(tag + ":enable"); }
    void on_disable() override { journal.push_back(tag + ":disable"); }
    void on_start() override { journal.push_back(tag + ":start"); }
    void on_update() override { journal.push_back(tag + ":update"); }
    void on_pointer_down() override { journal.push_back(tag + ":down"); }
    void on_pointer_enter() override { journal.push_back(tag + ":enter"); }
    void on_pointer_exit() override { journal.push_back(tag + ":exit"); }
    void Ping() { journal.push_back(tag + ":Ping"); }
    void Pong() { journal.push_back(tag + ":Pong"); }
    // Takes a number, so it checks that a button's binding passes its argument on; it writes
    // nothing to the journal.
    void Add(int n) { value += n; }
    // Writes seq0 as soon as it is started, seq1 in the next frame and seq2 half a second after
    // that. The two kinds of wait let a test end the node while either one is pending.
    Task Sequence() {
        journal.push_back(tag + ":seq0");
        co_await next_frame();
        journal.push_back(tag + ":seq1");
        co_await wait_seconds(0.5);
        journal.push_back(tag + ":seq2");
    }
    // Timers, tweens, animators and buttons in these tests name a method by a string, and this
    // table gives the function for it. A new method that is to be called by name needs an entry
    // here.
    const MethodTable& methods() const override {
        static const MethodTable table{
            {"Ping", method<&Counter::Ping>()}, {"Pong", method<&Counter::Pong>()}, {"Add", method<&Counter::Add>()}};
        return table;
    }
};

// Each test gets its own headless backend with a fixed frame of 1/60 s, so 0.1 s is six frames on
// any machine.
struct Fixture : ::testing::Test {
    Headless run{1.0 / 60.0};
    void SetUp() override {
        // The reset comes before the clearing, so that anything scripts might write during it does
        // not reach the test's journal.
        reset_process();
        journal.clear();
    }
    Engine& e() { return engine(); }
    Counter& add(NodeRef n, const std::string& tag) { return n->add_script<Counter>(tag); }
    // A 200 x 200 button in the middle of a 1080 x 1920 canvas.
    NodeRef centred_button(Binding on_click) {
        // The button covers x from 440 to 640 and y from 860 to 1060 on a canvas at its own size.
        // Tests press at (540, 960), its middle, and use (100, 100) as a point outside it.
        NodeRef canvas = e().create("canvas");
        canvas->canvas = CanvasScaler{};
        NodeRef button = e().create("button", canvas);
        button->rect = RectTransform{{0.5f, 0.5f}, {0, 0}, {200, 200}};
        button->image = Image{"ui/button/green"};
        button->button = Button{on_click};
        return button;
    }
    // The delayed calls in the journal, in the order they ran.
    static std::vector<std::string> calls() {
        // Leaves out the lifecycle entries, since on_update alone adds one per script and frame.
        std::vector<std::string> out;
        for (const std::string& entry : journal)
            if (entry.ends_with(":Ping") || entry.ends_with(":Pong")) out.push_back(entry);
        return out;
    }
    // Compares whole entries, so the tag counts too: "a:Ping" does not match "b:Ping".
    size_t count(const std::string& entry) const {
        return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry));
    }
};

}  // namespace

TEST_F(Fixture, RemovalTakesEffectAtTheEndOfTheFrame) {
    NodeRef parent = e().create("parent");
    NodeRef a = e().create("a", parent);
    NodeRef b = e().create("b", parent);
    // Only marks the node. Until the step it is alive and still counted among the children;
    // afterwards b moves up from index 1 to 0.
    e().remove(a);
    e().remove(a);  // twice is harmless
    EXPECT_EQ(parent->child_count(), 2);
    EXPECT_TRUE(a.alive());
    run.step();
    EXPECT_FALSE(a.alive());
    EXPECT_EQ(parent->child_count(), 1);
    EXPECT_EQ(parent->child(0), b);
    EXPECT_EQ(b->sibling_index(), 0);
}

TEST_F(Fixture, HandlesGoNoneAlsoInsideListsAndAfterSlotReuse) {
    NodeRef a = e().create("a");
    NodeRef child = e().create("child", a);
    // Handles kept in a plain list are not updated by anyone, so each must find out for itself
    // that its node is gone, also for a child that went with its parent.
    std::vector<NodeRef> kept{a, child};
    e().remove(a);
    run.step();
    for (NodeRef r : kept) EXPECT_FALSE(r.alive());
    NodeRef reused = e().create("new");  // takes a freed slot
    // The old handle must not take the new node for its own, even though that node may sit in the
    // same slot.
    EXPECT_FALSE(kept[0].alive());
    EXPECT_FALSE(kept[1].alive());
    EXPECT_TRUE(reused.alive());
}

TEST_F(Fixture, DelayedRemoval) {
    NodeRef a = e().create("a");
    e().remove(a, 0.5);
    // The two waits enclose the due time: 0.48 s is just before it, and 0.52 s in total just
    // after.
    run.run_seconds(0.48);
    EXPECT_TRUE(a.alive());
    run.run_seconds(0.04);
    EXPECT_FALSE(a.alive());
}

TEST_F(Fixture, CopyIsDeepWithScriptsAndNamedAfterItsSource) {
    NodeRef tmpl = e().create("8");
    tmpl->sprite = Sprite{"toon/2", {1, 1}};
    Counter& c = add(tmpl, "t");
    c.value = 42;
    NodeRef kid = e().create("eyes", tmpl);
    kid->set_local_position({0, 0.2f, 0});
    NodeRef holder = e().create("holder");
    holder->set_local_position({3, 4, 0});
    // Drops the events of the template's own script, so that the journal below holds just those of
    // the copy.
    journal.clear();
    NodeRef copy = e().copy(tmpl, holder);
    EXPECT_EQ(copy->name, "8(Clone)");
    EXPECT_EQ(copy->parent(), holder);
    ASSERT_EQ(copy->child_count(), 1);
    EXPECT_EQ(copy->child(0)->name, "eyes");
    EXPECT_NE(copy->child(0), kid);
    ASSERT_NE(copy->get_script<Counter>(), nullptr);
    EXPECT_EQ(copy->get_script<Counter>()->value, 42);
    // The copied script must belong to the copy. If it still pointed at the template, its later
    // calls would act on the wrong node.
    EXPECT_EQ(copy->get_script<Counter>()->self(), copy);
    EXPECT_EQ(copy->sprite->picture, "toon/2");
    // The copy keeps the template's local position, here the origin, and so lands where the holder
    // is.
    EXPECT_EQ(copy->world_position(), (Vec3{3, 4, 0}));
    EXPECT_EQ(journal, (std::vector<std::string>{"t:create", "t:enable"}));
}

TEST_F(Fixture, EventOrderAcrossTheFirstFrames) {
    NodeRef a = e().create("a");
    add(a, "a");
    // Create and enable run inside add_script itself, while start and update wait for the next
    // frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:enable"}));
    run.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:enable", "a:start", "a:update"}));
    journal.clear();
    NodeRef inactive = e().create("b");
    inactive->set_active(false);
    // A script added to an inactive node gets no event at all, not even create, until the node is
    // first made active.
    add(inactive, "b");
    run.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:update"}));  // nothing for the inactive one
    journal.clear();
    inactive->set_active(true);
    run.step();
    // Activation runs create and enable at once. In the frame that follows, b's start comes before
    // a's update: starts go first, then the updates in the order a, b.
    EXPECT_EQ(journal, (std::vector<std::string>{"b:create", "b:enable", "b:start", "a:update", "b:update"}));
    journal.clear();
    inactive->set_active(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"b:disable"}));
}

TEST_F(Fixture, ParentDeactivationReachesChildrenAndRemovalDisables) {
    NodeRef p = e().create("p");
    NodeRef c = e().create("c", p);
    add(c, "c");
    journal.clear();
    p->set_active(false);
    EXPECT_FALSE(c->active_in_hierarchy());
    // The child's own flag stays set when the parent is switched off; that is how it comes back
    // when the parent does.
    EXPECT_TRUE(c->active_self());
    EXPECT_EQ(journal, (std::vector<std::string>{"c:disable"}));
    p->set_active(true);
    journal.clear();
    e().remove(p);
    run.step();
    // The child is removed through its parent and must be told of it exactly once.
    EXPECT_EQ(count("c:disable"), 1u);
}

TEST_F(Fixture, DelayedCallsRunByNameAndEndWithTheirNode) {
    NodeRef a = e().create("a");
    Counter& ca = add(a, "a");
    NodeRef b = e().create("b");
    Counter& cb = add(b, "b");
    ca.invoke("Ping", 0.2);
    cb.invoke("Ping", 0.2);
    // Eleven frames are about 0.183 s, just short of the 0.2 s asked for; the twelfth reaches it.
    run.run_frames(11);
    EXPECT_EQ(count("a:Ping"), 0u);
    e().remove(b);
    run.step();  // frame 12: 0.2 s have passed
    EXPECT_EQ(count("a:Ping"), 1u);
    EXPECT_EQ(count("b:Ping"), 1u);  // b was removed at the end of that same frame, after the call
    journal.clear();
    ca.invoke("Ping", 0.1);
    // The removal takes effect at the end of the next frame, about 0.017 s on, long before the
    // call is due at 0.1 s.
    e().remove(a);
    run.run_seconds(0.5);
    EXPECT_EQ(count("a:Ping"), 0u);
}

TEST_F(Fixture, CancelDropsOnlyThatMethodOfThatScript) {
    NodeRef a = e().create("a");
    Counter& ca = add(a, "a");
    NodeRef b = e().create("b");
    Counter& cb = add(b, "b");
    ca.invoke("Ping", 0.1);
    ca.invoke("Ping", 0.3);
    ca.invoke("Pong", 0.1);
    cb.invoke("Ping", 0.1);
    // Both Ping calls of a go, whatever their due times, and the result is their number. Two of
    // the four stay: a's Pong and b's Ping.
    EXPECT_EQ(e().timers().cancel(ca, "Ping"), 2);
    EXPECT_EQ(e().timers().pending(), 2);
    run.run_seconds(0.5);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a:Pong", "b:Ping"}));
    EXPECT_EQ(e().timers().pending(), 0);
}

TEST_F(Fixture, ARemovedNodeTakesItsTimersWithIt) {
    NodeRef keep = e().create("keep");
    Counter& ck = add(keep, "k");
    NodeRef a = e().create("a");
    Counter& ca = add(a, "a");
    NodeRef child = e().create("child", a);
    Counter& cc = add(child, "c");
    ck.invoke("Ping", 1);
    ca.invoke("Ping", 1);
    cc.invoke("Pong", 2);
    cc.start_sequence(cc.Sequence());  // waits one frame: a resume in the queue
    e().remove(child, 3);              // a delayed removal
    // The five are three delayed calls, the sequence's resume and the delayed removal, so all
    // three kinds of entry share one count.
    EXPECT_EQ(e().timers().pending(), 5);
    EXPECT_EQ(e().timers().running_sequences(), 1);
    e().remove(a);
    EXPECT_EQ(e().timers().pending(), 5);  // until the end of the frame the node is there
    run.step();
    // The removal of a also takes its child's call, the sequence, now in its half-second wait, and
    // the delayed removal of the child. Entries left behind would refer to nodes that are gone.
    EXPECT_EQ(e().timers().pending(), 1);  // only the survivor's call is left
    EXPECT_EQ(e().timers().running_sequences(), 0);
    run.run_seconds(3);
    EXPECT_EQ(count("k:Ping"), 1u);
    EXPECT_EQ(count("c:seq1"), 1u);  // resumed in the frame of the removal, before it took effect
    EXPECT_EQ(count("a:Ping") + count("c:Pong") + count("c:seq2"), 0u);
}

TEST_F(Fixture, EqualDueTimesRunInTheOrderAskedForAlsoAfterCancelAndRemoval) {
    std::vector<Counter*> scripts;
    std::vector<NodeRef> nodes;
    for (int i = 0; i < 8; ++i) {
        const std::string index = std::to_string(i);
        nodes.push_back(e().create("n" + index));
        scripts.push_back(&add(nodes.back(), index));
    }
    // Eight calls with the same due time: nothing but the order of asking can decide which runs
    // first.
    for (int i = 0; i < 8; ++i) scripts[static_cast<size_t>(i)]->invoke("Ping", 0.25);
    // The Pongs are asked for backwards with delays of 0, 0.1 or 0.2 s, for example 0.1 for 7 and
    // 0 for 6, so that the queue has entries to move around the equal ones.
    for (int i = 7; i >= 0; --i) scripts[static_cast<size_t>(i)]->invoke("Pong", 0.1 * (i % 3));  // other due times
    scripts[1]->cancel_invoke("Ping");
    e().remove(nodes[4]);
    run.step();  // the queue is rebuilt without node 4
    // Cancels once more after the rebuild, so the order has to survive a cancel, a removal and
    // another cancel.
    scripts[6]->cancel_invoke("Ping");
    run.run_seconds(0.3);
    std::vector<std::string> pings;
    for (const std::string& call : calls())
        if (call.ends_with(":Ping")) pings.push_back(call);
    // Numbers 1 and 6 were cancelled and 4 lost its node; the rest keep their order.
    EXPECT_EQ(pings, (std::vector<std::string>{"0:Ping", "2:Ping", "3:Ping", "5:Ping", "7:Ping"}));
}

TEST_F(Fixture, SequencesWaitAndEndWithTheirNode) {
    NodeRef a = e().create("a");
    Counter& c = add(a, "a");
    c.start_sequence(c.Sequence());
    // The first part runs inside start_sequence, before any frame.
    EXPECT_EQ(count("a:seq0"), 1u);
    EXPECT_EQ(count("a:seq1"), 0u);
    run.step();
    EXPECT_EQ(count("a:seq1"), 1u);
    // The half second counts from the frame that wrote seq1: 0.45 s is too early and 0.55 s is
    // enough.
    run.run_seconds(0.45);
    EXPECT_EQ(count("a:seq2"), 0u);
    run.run_seconds(0.1);
    EXPECT_EQ(count("a:seq2"), 1u);
    EXPECT_EQ(e().timers().running_sequences(), 0);

    journal.clear();
    c.start_sequence(c.Sequence());
    run.step();
    EXPECT_EQ(e().timers().running_sequences(), 1);
    // The sequence is in its half-second wait when the node goes. It must be dropped, as resuming
    // it would use a script that no longer exists.
    e().remove(a);
    run.step();
    EXPECT_EQ(e().timers().running_sequences(), 0);
    run.run_seconds(1);
    EXPECT_EQ(count("a:seq2"), 0u);
}

TEST_F(Fixture, TweenCompletionReachesOnlyTheTweenedNode) {
    NodeRef mover = e().create("mover");
    add(mover, "m");
    NodeRef other = e().create("other");
    add(other, "o");
    // The last argument names the method to call on arrival. Both nodes have a Ping, so a call
    // sent to all scripts would show up as o:Ping.
    e().tweens().move(mover, {2, 3}, 0.3, "Ping");
    run.run_seconds(0.15);
    Vec3 mid = mover->world_position();
    EXPECT_GT(mid.x, 1.0f);  // eased out: more than half way at half time
    EXPECT_LT(mid.x, 2.0f);
    EXPECT_EQ(count("m:Ping"), 0u);
    // Brings the total to 0.31 s, just past the end. The node must then stand exactly on the
    // target, with no remainder from the easing.
    run.run_seconds(0.16);
    EXPECT_EQ(mover->world_position(), (Vec3{2, 3, 0}));
    EXPECT_EQ(count("m:Ping"), 1u);
    EXPECT_EQ(count("o:Ping"), 0u);
    EXPECT_EQ(e().tweens().running(), 0);
    // The depth scale starts at 0 too, so the check at the end can see whether a tween to (1, 1)
    // touches it.
    other->set_local_scale({0, 0, 0});
    e().tweens().scale(other, {1, 1}, 0.45);
    run.run_seconds(0.5);
    EXPECT_FLOAT_EQ(other->local_scale().x, 1);
    EXPECT_FLOAT_EQ(other->local_scale().z, 0);  // depth scale kept
}

TEST_F(Fixture, AnimatorsStepTheNodesGivenOneAndEndOnce) {
    NodeRef plain = e().create("plain");
    NodeRef a = e().create("a");
    a->animator = Animator{};  // assigned directly
    a->animator->length = 0.5f;
    a->animator->end_event = "Ping";
    add(a, "a");
    // The copy's script has the same tag, so both nodes write a:Ping and the count below is 2, not
    // 1.
    NodeRef copy = e().copy(a);  // a copy of an animated node is animated too
    NodeRef off = e().create("off");
    off->animator.emplace().length = 0.1f;
    off->set_active(false);
    // The three are a, its copy and the inactive node; plain has no animator and is not listed.
    EXPECT_EQ(e().animators().count(), 3);
    EXPECT_FALSE(plain->animator);
    a->animator = Animator{*a->animator};  // given one again: still listed once
    EXPECT_EQ(e().animators().count(), 3);
    run.run_seconds(0.45);
    EXPECT_EQ(count("a:Ping"), 0u);
    run.run_seconds(0.1);
    EXPECT_EQ(count("a:Ping"), 2u);           // the node and its copy
    EXPECT_FLOAT_EQ(off->animator->time, 0);  // an inactive node's animator waits
    run.run_seconds(1);
    // The clip of half a second ended once on each node; a further second must not fire the end
    // event again.
    EXPECT_EQ(count("a:Ping"), 2u);
    e().remove(copy);
    a->animator.reset();
    run.run_frames(2);                      // the copy goes at the end of the first, the list is swept in the second
    EXPECT_EQ(e().animators().count(), 1);  // removed nodes and lost animators leave the list
}

TEST_F(Fixture, CopyTakesEveryPart) {
    // Gives the template one of each part that the check below names. A part added to the node
    // later needs a line here and one there, or a copy that loses it goes unnoticed.
    NodeRef tmpl = e().create("all");
    tmpl->sprite = Sprite{"toon/2"};
    tmpl->collider = Collider{};
    tmpl->line = Line{};
    tmpl->camera = Camera{};
    tmpl->canvas = CanvasScaler{};
    tmpl->rect = RectTransform{};
    tmpl->text = Text{"x"};
    tmpl->image = Image{"ui/button/green"};
    tmpl->slider = Slider{};
    tmpl->button = Button{};
    tmpl->animator = Animator{};
    tmpl->audio = AudioSource{"music"};
    NodeRef c = e().copy(tmpl);
    EXPECT_TRUE(c->sprite && c->collider && c->line && c->camera && c->canvas && c->rect && c->text && c->image &&
                c->slider && c->button && c->animator && c->audio);
    EXPECT_EQ(c->text->value, "x");
    EXPECT_EQ(c->audio->clip, "music");
    // The copied animator must also be listed to be stepped, so the template and its copy make
    // two.
    EXPECT_EQ(e().animators().count(), 2);
}

TEST_F(Fixture, ColliderBoxTakesTheWorldScaleAndOffset) {
    NodeRef parent = e().create("parent");
    parent->set_local_scale({2, -3, 1});
    NodeRef n = e().create("n", parent);
    n->set_local_position({1, 1, 0});  // world (2, -3)
    n->collider = Collider{true, {1, 2}, {0.5f, 0.5f}};
    ColliderBox box = collider_box(*n);
    // The offset is scaled like the node: (0.5, 0.5) times (2, -3) is (1, -1.5), and added to the
    // world position (2, -3) it gives (3, -4.5).
    EXPECT_EQ(box.centre, (Vec2{3, -4.5f}));
    // Half the size (1, 2) times the scale without its sign, (2, 3), gives (1, 3). The box thus
    // spans x from 2 to 4 and y from -7.5 to -1.5, and the points below lie just inside and just
    // outside.
    EXPECT_EQ(box.half, (Vec2{1, 3}));  // a negative scale still gives a box
    EXPECT_TRUE(box.contains({3.9f, -1.6f}));
    EXPECT_FALSE(box.contains({4.1f, -4.5f}));
    EXPECT_EQ(e().hits().first_collider_at({3.9f, -1.6f}), n);
    n->collider.reset();
    EXPECT_FALSE(collider_box(*n).contains(n->world_position().xy()));  // no collider: an empty box
}

TEST_F(Fixture, HitTestOrderIsNearestThenNewest) {
    struct Case {
        float z_first, z_second;
        bool expect_second;
    };
    // The lower z is nearer and wins; at equal z the node created last wins. The second case shows
    // that depth goes before age.
    for (Case tc : {Case{0, 0, true}, Case{-1, 0, false}, Case{0, -1, true}}) {
        // Clears the nodes of the case before, which would otherwise lie under the same point and
        // be counted.
        reset_process();
        NodeRef a = e().create("a");
        a->set_local_position({0, 0, tc.z_first});
        a->add_collider().size = {2, 2};
        NodeRef b = e().create("b");
        b->set_local_position({0, 0, tc.z_second});
        b->add_collider().size = {2, 2};
        EXPECT_EQ(e().hits().first_collider_at({0.5f, 0.5f}), tc.expect_second ? b : a);
        EXPECT_EQ(e().hits().colliders_at({0.5f, 0.5f}).size(), 2u);
        // A collider that is switched off no longer takes the hit, so the point falls through to
        // a, even where b was in front.
        b->collider->enabled = false;
        EXPECT_EQ(e().hits().first_collider_at({0.5f, 0.5f}), a);
        EXPECT_FALSE(e().hits().first_collider_at({1.5f, 0.0f}).alive());
    }
}

TEST_F(Fixture, PointerEventsReachTheColliderUnderThePointer) {
    NodeRef cam = e().create("cam");
    cam->camera = Camera{5};
    e().view().screen() = Screen{1000, 1000};
    NodeRef left = e().create("left");
    left->set_local_position({-2, 0, 0});
    left->add_collider().size = {2, 2};
    add(left, "L");
    NodeRef right = e().create("right");
    right->set_local_position({2, 0, 0});
    right->add_collider().size = {2, 2};
    add(right, "R");
    journal.clear();
    // The pointer takes screen positions, so the world position goes through the camera; the test
    // need not know the pixel.
    run.pointer_to(e().view().world_to_screen({-2, 0, 0}));
    run.pointer_down();
    run.step();
    EXPECT_EQ(count("L:enter"), 1u);
    EXPECT_EQ(count("L:down"), 1u);
    // The pointer moves on with the button still held. Entering a collider that way gives no down
    // event, which belongs to the place of the press.
    run.pointer_to(e().view().world_to_screen({2, 0, 0}));
    run.step();
    EXPECT_EQ(count("L:exit"), 1u);
    EXPECT_EQ(count("R:enter"), 1u);
    EXPECT_EQ(count("R:down"), 0u);
}

TEST_F(Fixture, ButtonsCallTheirBindingAndBlockTheWorld) {
    NodeRef target = e().create("target");
    Counter& c = add(target, "t");
    NodeRef button = centred_button(Binding{target, "Add", 5});
    NodeRef world = e().create("world");
    // Large enough to lie under the whole button, so without the button in front this press would
    // reach it.
    world->add_collider().size = {100, 100};
    add(world, "w");
    journal.clear();
    run.pointer_to({540, 960});
    run.pointer_down();
    run.step();
    run.pointer_up();
    run.step();
    // Press and release on the button make one click, which adds the 5 from the binding. The
    // direct click further down adds it again, for 10.
    EXPECT_EQ(c.value, 5);
    EXPECT_EQ(count("w:down"), 0u);
    EXPECT_EQ(count("w:enter"), 0u);
    EXPECT_EQ(e().hits().ui_at({540, 960}), button);  // what a press there reaches
    EXPECT_FALSE(e().hits().ui_at({100, 100}).alive());
    e().input().click_button(button);
    EXPECT_EQ(c.value, 10);
    button->set_active(false);
    e().input().click_button(button);  // an inactive button does nothing
    EXPECT_EQ(c.value, 10);
}

// A button that closes itself over a collider: the lifted finger resting there enters the
// collider only once the pointer moves or presses again.
TEST_F(Fixture, APressTheInterfaceTookKeepsTheWorldOutUntilThePointerMoves) {
    NodeRef world = e().create("world");
    world->add_collider().size = {100, 100};
    add(world, "w");
    // The empty binding leaves the click without an effect of its own; closing the button is done
    // by hand below.
    NodeRef button = centred_button({});
    journal.clear();
    run.pointer_to({540, 960});
    run.pointer_down();
    run.step();
    // Happens between the press and the release, so when the finger lifts there is no interface
    // left under it to hold the world back.
    button->set_active(false);  // as a dialog's button closes its dialog
    run.pointer_up();
    run.step();
    run.run_frames(3);
    EXPECT_EQ(count("w:enter"), 0u);
    // One pixel is enough to count as a move. The pointer then enters the collider, but gets no
    // down event for the earlier press.
    run.pointer_to({541, 960});
    run.step();
    EXPECT_EQ(count("w:enter"), 1u);
    EXPECT_EQ(count("w:down"), 0u);
}

TEST_F(Fixture, AClickWithinOneFrameStillClicks) {
    NodeRef target = e().create("target");
    Counter& c = add(target, "t");
    centred_button(Binding{target, "Add", 1});
    run.pointer_to({540, 960});
    run.pointer_down();
    // Both events arrive before the step, so the frame has to handle a press and a release
    // together; looking only at the final state would miss the click.
    run.pointer_up();
    run.step();
    EXPECT_EQ(c.value, 1);
    run.pointer_down();  // the next click works too: the button was released
    run.step();
    run.pointer_up();
    run.step();
    EXPECT_EQ(c.value, 2);
}

TEST_F(Fixture, CanvasMatchFollowsWidthOrHeight) {
    NodeRef canvas = e().create("canvas");
    canvas->canvas = CanvasScaler{{1080, 1920}, 0};
    e().view().screen() = Screen{540, 1200};
    // With match 0 the width decides: 540 / 1080 = 0.5. With match 1 below it is the height: 1200
    // / 1920 = 0.625.
    EXPECT_FLOAT_EQ(e().ui().canvas_scale(canvas), 0.5f);
    canvas->canvas->match = 1;
    EXPECT_FLOAT_EQ(e().ui().canvas_scale(canvas), 1200.0f / 1920.0f);
    NodeRef item = e().create("item", canvas);
    item->rect = RectTransform{{0, 0}, {100, 100}, {200, 100}};
    const std::optional<UiRect> r = e().ui().rect_of(item);
    ASSERT_TRUE(r);
    // At a scale of 0.625 the item is 125 pixels wide and its centre is 62.5 from the left, so its
    // left edge comes out at 0.
    float s = 1200.0f / 1920.0f;
    EXPECT_FLOAT_EQ(r->w, 200 * s);
    EXPECT_FLOAT_EQ(r->x, 100 * s - r->w / 2);
}

TEST_F(Fixture, SceneLoadsKeepSurvivorsAndHappenAtTheEndOfTheFrame) {
    int built_a = 0, built_b = 0;
    e().scenes().add("A", [&] {
        ++built_a;
        add(e().create("in-a"), "a");
    });
    e().scenes().add("B", [&] {
        ++built_b;
        add(e().create("in-b"), "b");
    });
    e().scenes().load_now("A");
    // Scenes are numbered in the order they were added, from 0, so load(1) below means "B".
    EXPECT_EQ(e().scenes().index(), 0);
    NodeRef keeper = e().create("keeper");
    add(keeper, "k");
    e().tree().keep_across_scene_loads(keeper);
    // The handle is taken while the scene still stands; after the load, searching by name could
    // not show that this very node is gone.
    NodeRef old = e().find("in-a");
    journal.clear();
    e().scenes().load(1);
    EXPECT_EQ(e().scenes().name(), "A");  // not yet
    run.step();
    EXPECT_EQ(e().scenes().name(), "B");
    EXPECT_FALSE(old.alive());
    EXPECT_TRUE(keeper.alive());
    EXPECT_TRUE(e().find("in-b").alive());
    EXPECT_EQ(count("a:disable"), 1u);
    EXPECT_EQ(count("b:create"), 1u);
    EXPECT_EQ(count("b:start"), 0u);  // before its first frame
    run.step();
    EXPECT_EQ(count("b:start"), 1u);
    // One update in the frame that ended with the load and one in the frame after it: the survivor
    // misses none.
    EXPECT_EQ(count("k:update"), 2u);
}

TEST_F(Fixture, ReparentKeepingOrNotKeepingTheWorldPosition) {
    NodeRef a = e().create("a");
    a->set_local_position({1, 1, 0});
    a->set_local_scale({2, 2, 1});
    NodeRef n = e().create("n");
    n->set_local_position({3, 5, 0});
    n->set_parent(a, true);
    EXPECT_EQ(n->world_position(), (Vec3{3, 5, 0}));
    // To stay in place the local position is worked out anew: (3, 5) minus the parent's (1, 1) is
    // (2, 4), divided by its scale of 2 that is (1, 2).
    EXPECT_EQ(n->local_position(), (Vec3{1, 2, 0}));
    // Without keeping the place the local (1, 2) stays as it is, and with no parent it becomes the
    // world position.
    n->set_parent({}, false);
    EXPECT_EQ(n->world_position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(n->parent(), NodeRef{});
}

TEST_F(Fixture, FindReturnsOnlyActiveNodes) {
    NodeRef a = e().create("GameManager");
    a->set_active(false);
    EXPECT_FALSE(e().find("GameManager").alive());
    EXPECT_EQ(e().find_any("GameManager"), a);
    NodeRef b = e().create("GameManager");
    // The inactive node of the same name was created first; find must go past it and not give up
    // there.
    EXPECT_EQ(e().find("GameManager"), b);
}

TEST_F(Fixture, AddressesOutsideTheGameAreChecked) {
    e().open_address("https://example.org/privacy");
    e().open_address("file:///etc/passwd");
    EXPECT_EQ(e().opened_addresses, (std::vector<std::string>{"https://example.org/privacy"}));
    // The comma runs both calls in order: capture is switched on, then whatever it holds is thrown
    // away. The list read next can then hold only the line of the third address.
    auto lines = (e().log().set_capture(true), e().log().take_captured());
    e().open_address("javascript:alert(1)");
    lines = e().log().take_captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("refused"), std::string::npos);
}

TEST_F(Fixture, StaticResetsRunOnAFreshProcess) {
    static int counter = 0;
    static bool registered = false;
    // The hook outlives the test, so it is registered once even when the tests are repeated in one
    // process. The counter is static because the hook uses it after the test function has
    // returned.
    if (!registered) {
        on_process_reset([] { counter = 0; });
        registered = true;
    }
    counter = 7;
    reset_process();
    EXPECT_EQ(counter, 0);
}

// The flag each node keeps for "active in the hierarchy" follows every change of an active
// flag or a parent, anywhere above it: after random changes it equals the walk up the parents.
TEST_F(Fixture, ActiveInTheHierarchyFollowsEveryChange) {
    std::vector<NodeRef> nodes;
    // Node i hangs under node i / 3: 1 and 2 under 0, then 3, 4 and 5 under 1. That gives a tree
    // several levels deep for the changes to travel down.
    for (int i = 0; i < 30; ++i)
        nodes.push_back(e().create("n", i > 0 ? nodes[static_cast<size_t>(i / 3)] : NodeRef{}));
    // The slow but plain answer to compare with: a node is active when it and each parent above it
    // have their own flag set.
    auto walked = [](const Node& n) {
        for (const Node* at = &n; at; at = at->parent().get())
            if (!at->active_self()) return false;
        return true;
    };
    uint32_t rng = 7;
    // A fixed generator with a fixed start makes the same changes on each run, so a failing step
    // number can be found again. The division drops the low bits, which repeat quickly in this
    // kind of generator.
    auto next = [&](uint32_t bound) { return (rng = rng * 1103515245 + 12345) / 65536 % bound; };
    for (int step = 0; step < 400; ++step) {
        NodeRef n = nodes[next(static_cast<uint32_t>(nodes.size()))];
        // Another node, not in n's subtree: a parent for n or for a copy of it.
        NodeRef p = nodes[next(static_cast<uint32_t>(nodes.size()))];
        // True when p is n itself or lies under it. Setting such a parent would close a loop, and
        // the walk upwards would not end.
        bool below = false;
        for (NodeRef at = p; at; at = at->parent()) below = below || at == n;
        switch (next(5)) {
            case 0: n->set_active(!n->active_self()); break;
            case 1:
                if (!below) n->set_parent(p, next(2) == 0);
                break;
            case 2: n->detach(); break;
            case 3:
                // A copy brings its whole subtree along, so copying stops once the list holds 200
                // nodes to keep the tree from growing too fast.
                if (!below && nodes.size() < 200) nodes.push_back(e().copy(n, p));
                break;
            default: nodes.push_back(e().create("new", n)); break;
        }
        // Goes through all nodes of the tree and not the list, since the children of a copy are
        // not in the list.
        e().tree().each_node([&](const Node& node) { ASSERT_EQ(node.active_in_hierarchy(), walked(node)) << step; });
    }
}

// Colliders, cameras and canvases are found through the nodes given one: assigned, added,
// copied, lost, given again, on a node that goes.
TEST_F(Fixture, PartsAreFoundOnTheNodesGivenThem) {
    NodeRef a = e().create("a");
    a->collider = Collider{true, {2, 2}, {}};
    NodeRef b = e().create("b");
    b->add_collider().size = {2, 2};
    NodeRef c = e().copy(b);
    EXPECT_EQ(e().hits().colliders_at({0, 0}).size(), 3u);
    b->collider.reset();
    // Newest first, as in the hit tests above: c was copied after a was created.
    EXPECT_EQ(e().hits().colliders_at({0, 0}), (std::vector<NodeRef>{c, a}));
    run.step();
    e().remove(c);
    run.step();  // gone, and the lists are swept
    EXPECT_EQ(e().hits().colliders_at({0, 0}), (std::vector<NodeRef>{a}));
    b->collider = Collider{true, {2, 2}, {}};  // given again after it lost it
    b->collider = Collider{true, {2, 2}, {}};
    // The order follows the age of the nodes, not when they got the part: b had its collider last
    // here, and twice, yet stands in front simply as the newer node and appears once.
    EXPECT_EQ(e().hits().colliders_at({0, 0}), (std::vector<NodeRef>{b, a}));
    EXPECT_EQ(e().tree().nodes_with(PartKind::Collider).size(), 2u);  // each listed once

    NodeRef later = e().create("later");
    later->camera = Camera{3};
    NodeRef first = e().create("first");
    first->camera.emplace(Camera{4});
    EXPECT_EQ(e().view().main_camera(), later);  // the first created
    later->set_active(false);
    EXPECT_EQ(e().view().main_camera(), first);
    // A camera that is not marked as main does not count, and with the other one inactive none is
    // left.
    first->camera->main = false;
    EXPECT_FALSE(e().view().main_camera().alive());

    NodeRef canvas = e().create("canvas");
    canvas->canvas = CanvasScaler{};
    NodeRef widget = e().create("w", canvas);
    int seen = 0;
    e().ui().walk([&](const Node& n, const UiRect&, float) { seen += n.self() == widget; });
    EXPECT_EQ(seen, 1);
}

// An animator with nothing to do is set aside, and acts again on a trigger, on a new
// animator and when its node becomes active again.
TEST_F(Fixture, AnimatorsSetAsideActAgainWhenTheyCan) {
    NodeRef eyes = e().create("eyes");
    eyes->animator = Animator{};
    // A second with no clip and no trigger gives the engine time to set the animator aside before
    // the trigger has to wake it.
    run.run_seconds(1);
    eyes->animator.set_trigger("Closed");
    EXPECT_EQ(eyes->animator->trigger_clip, "Closed");
    run.run_frames(9);
    EXPECT_EQ(eyes->animator->trigger_clip, "Closed");  // 0.15 s counted down in frames of 1/60 s: ten
    run.step();
    EXPECT_EQ(eyes->animator->trigger_clip, "");
    // The clip's name is cleared when its time is up, but the count of the trigger stays.
    EXPECT_EQ(eyes->animator->triggers, (std::vector<Animator::TriggerCount>{{"Closed", 1}}));

    NodeRef clip = e().create("clip");
    clip->animator = Animator{.length = 0.2f, .end_event = "Ping"};
    add(clip, "k");
    run.run_seconds(0.5);
    EXPECT_EQ(count("k:Ping"), 1u);
    // Off and on again without a frame between: the clip that had ended must start from 0 and fire
    // its end event a second time.
    clip->set_active(false);
    clip->set_active(true);  // the clip starts over
    run.run_seconds(0.25);
    EXPECT_EQ(count("k:Ping"), 2u);
    clip->animator = Animator{.length = 0.1f, .end_event = "Pong"};  // a new animator
    run.run_seconds(0.15);
    EXPECT_EQ(count("k:Pong"), 1u);
    // The two are eyes and clip; being set aside, restarted or replaced neither drops an animator
    // from the list nor adds it twice.
    EXPECT_EQ(e().animators().count(), 2);
}

// An animator counts its triggers by name, in the order first set: a toon that blinks all game
// long keeps one entry per kind of blink.
TEST_F(Fixture, AnimatorCountsItsTriggersByName) {
    NodeRef eyes = e().create("eyes");
    eyes->animator = Animator{};
    // Every fourth call sets the other name, so the counts are 750 and 250. The last i is 999, and
    // 999 % 4 is 3, which makes "Closed1" the latest.
    for (int i = 0; i < 1000; ++i) eyes->animator.set_trigger(i % 4 == 3 ? "Closed1" : "Closed");
    EXPECT_EQ(eyes->animator->triggers, (std::vector<Animator::TriggerCount>{{"Closed", 750}, {"Closed1", 250}}));
    EXPECT_EQ(eyes->animator->triggers_set(), 1000);
    EXPECT_EQ(eyes->animator->trigger_clip, "Closed1");  // the latest plays
}

// The headless backend keeps the sounds played for take_sounds(), unless told to keep none.
TEST_F(Fixture, HeadlessKeepsTheSoundsPlayedUnlessToldNotTo) {
    NodeRef source = e().create("source");
    source->audio = AudioSource{};
    for (bool keep : {true, false}) {
        run.keep_sounds(keep);
        for (int i = 0; i < 3; ++i) {
            e().audio().play_one_shot(source, "click");
            run.step();
        }
        // Taking the sounds also empties the list: the second round must find 0 and not the three
        // of the first.
        EXPECT_EQ(run.take_sounds().size(), keep ? 3u : 0u);
    }
    e().audio().play_one_shot(source, "click");
    // No step has run since the first click, so the backend has not yet collected it. Sounds are
    // kept or dropped when they are collected, not when they are played, so both are there.
    run.keep_sounds(true);  // from now on
    e().audio().play_one_shot(source, "merge");
    ASSERT_EQ(run.take_sounds().size(), 2u);  // the audio model still held both
}
