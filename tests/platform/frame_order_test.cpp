// The order of one frame's phases where a script can see it: tweens before animators, and
// delayed calls asked for while the due ones run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/timers.h"
#include "platform/tweens.h"

using namespace platform;

namespace {

// Notes what it sees, with the frame it saw it in.
struct Witness : ScriptOf<Witness> {
    std::vector<std::string> seen;
    std::vector<float> x_at_end;  // the node's x when its animation ended
    std::string asks_for;         // a call asked for without delay from Ask
    bool step_asks = false;       // the next step asks for it too
    void on_update() override {
        if (step_asks) invoke(asks_for, 0);
        step_asks = false;
    }
    void Ask() {
        note("Ask");
        invoke(asks_for, 0);
    }
    void Answer() { note("Answer"); }
    void AnimationEnd() { x_at_end.push_back(node().world_position().x); }
    void note(const std::string& what) { seen.push_back(what + "@" + std::to_string(engine().frame_count())); }
    const MethodTable& methods() const override {
        static const MethodTable table{{"Ask", method<&Witness::Ask>()},
                                       {"Answer", method<&Witness::Answer>()},
                                       {"AnimationEnd", method<&Witness::AnimationEnd>()}};
        return table;
    }
};

struct FrameOrder : ::testing::Test {
    Headless run{1.0 / 60.0};
    void SetUp() override { reset_process(); }
};

// An animation that ends while a tween still moves its node: the end event sees the node
// where this frame's tween step has put it, not where the last frame left it.
TEST_F(FrameOrder, AnAnimationsEndEventSeesThisFramesTweensDone) {
    NodeRef n = engine().create("moving");
    Witness& w = n->add_script<Witness>();
    engine().tweens().move(n, {10, 0}, 1.0);
    n->animator = Animator{.length = 0.25f, .end_event = "AnimationEnd"};
    float before = 0;
    while (w.x_at_end.empty() && engine().time() < 1) {
        before = n->world_position().x;
        run.step();
    }
    ASSERT_EQ(w.x_at_end.size(), 1u);
    EXPECT_GT(n->world_position().x, before);  // the tween moved it in that frame
    EXPECT_EQ(w.x_at_end[0], n->world_position().x);
}

// A call asked for without delay runs in the same frame when a script's step asks for it,
// and in the next frame when a delayed call asks for it while the due ones are walked.
TEST_F(FrameOrder, ACallAskedForWhileTheTimersAreWalkedWaitsForTheNextFrame) {
    NodeRef n = engine().create("asker");
    Witness& w = n->add_script<Witness>();
    w.asks_for = "Answer";
    run.step();  // the script has started
    w.invoke("Ask", 0);
    run.step();
    EXPECT_EQ(w.seen, (std::vector<std::string>{"Ask@2"}));
    run.step();
    EXPECT_EQ(w.seen, (std::vector<std::string>{"Ask@2", "Answer@3"}));

    w.seen.clear();
    w.step_asks = true;
    run.step();
    EXPECT_EQ(w.seen, (std::vector<std::string>{"Answer@4"}));
}

}  // namespace
