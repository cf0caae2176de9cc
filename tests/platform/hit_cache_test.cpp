// The pointer's collider kept from frame to frame: after any change to the world it is the
// one a test of every collider finds.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/hit_tests.h"

using namespace platform;

namespace {

// The expected answer comes from the complete list of colliders under p, of which the front one
// counts. An empty list becomes an empty NodeRef, so a miss compares equal to a miss.
NodeRef first_of_all(Vec2 p) {
    const std::vector<NodeRef> all = engine().hits().colliders_at(p);
    return all.empty() ? NodeRef{} : all.front();
}

// Random changes of every kind, the pointer mostly still, each followed by a look.
void check_changes(unsigned seed) {
    reset_process();
    Headless run;
    std::mt19937 random(seed);
    // Gives 0 to n - 1. n must not be zero; nodes starts with twelve entries and only grows, so
    // its size will do.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto coin = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    std::vector<NodeRef> groups, nodes;
    // The third group hangs under the first, so a change to groups[0] must also reach colliders
    // two levels down.
    for (int g = 0; g < 3; ++g) groups.push_back(engine().create("group", g == 2 ? groups[0] : NodeRef{}));
    auto add = [&] {
        NodeRef n = engine().create("n", groups[static_cast<size_t>(pick(3))]);
        // z is one of 0, 1 and 2, so overlapping nodes often tie in it.
        n->set_local_position({coin(-1, 1), coin(-1, 1), static_cast<float>(pick(3))});
        n->add_collider().size = {coin(0.5f, 3), coin(0.5f, 3)};
        nodes.push_back(n);
    };
    for (int k = 0; k < 12; ++k) add();
    const Vec2 still{0.2f, -0.1f};
    for (int step = 0; step < 4000; ++step) {
        // Removed nodes stay in the list, so n may be gone and the cases that use it test it
        // first. Groups are never removed and need no test.
        NodeRef n = nodes[static_cast<size_t>(pick(static_cast<int>(nodes.size())))];
        NodeRef g = groups[static_cast<size_t>(pick(3))];
        const int op = pick(12);
        switch (op) {
            case 0:
                if (n) n->set_local_position({coin(-1, 1), coin(-1, 1), static_cast<float>(pick(3))});
                break;
            case 1: g->set_local_position({coin(-0.5f, 0.5f), coin(-0.5f, 0.5f), static_cast<float>(pick(2))}); break;
            case 2: g->set_local_scale({coin(0.2f, 2), coin(0.2f, 2), 1}); break;
            case 3:
                if (n && n->collider) n->collider->enabled = !n->collider->enabled;
                break;
            case 4:
                if (n && n->collider) n->collider->size = {coin(0.5f, 3), coin(0.5f, 3)};
                break;
            case 5:
                if (n) n->set_active(!n->active_self());
                break;
            case 6: g->set_active(!g->active_self()); break;
            case 7:
                if (n) n->set_parent(g, pick(2) == 0);
                break;
            case 8:
                if (n) engine().remove(n);
                break;
            case 9: add(); break;
            case 10:
                if (n) {
                    if (n->collider) n->collider.reset();
                    else n->add_collider();
                }
                break;
            case 11:  // more moves between two looks than are noted one by one
                for (int k = 0; k < 1100; ++k) groups[static_cast<size_t>(k % 3)]->set_local_position({0, 0, 0});
                break;
        }
        // Without a step the look comes while a removal is still waiting, and both answers must
        // agree then too.
        if (pick(4) == 0) run.step();  // removals take effect
        // Four looks in five are at the same point, where a collider kept from the last look could
        // be given again although the change has made it wrong.
        const Vec2 p = pick(5) == 0 ? Vec2{coin(-2, 2), coin(-2, 2)} : still;
        ASSERT_EQ(engine().hits().first_collider_at(p), first_of_all(p))
            << "seed " << seed << " step " << step << " op " << op;
    }
}

}  // namespace

TEST(HitCache, TheKeptColliderFollowsEveryChange) {
    // A failed assertion leaves check_changes only, so the remaining seeds still run.
    for (unsigned seed : {3u, 4u, 5u}) check_changes(seed);
}
