// Scripts out of the frame's walk of steps: resting until woken, skipping counted steps, and
// the float counting that a skipping script brings up to date.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/float_count.h"

using namespace platform;

namespace {

std::vector<std::string> journal;

// Steps are journaled; rests when told to, wakes another script when told to.
struct Stepper : ScriptOf<Stepper> {
    explicit Stepper(std::string t = "s") : tag(std::move(t)) {}
    std::string tag;
    bool rest_next = false;
    Stepper* wakes = nullptr;
    uint64_t skip = 0;
    std::vector<std::pair<uint64_t, double>> skipped;
    void on_update() override {
        journal.push_back(tag);
        if (wakes) std::exchange(wakes, nullptr)->wake_steps();
        if (std::exchange(rest_next, false)) rest_steps();
        if (uint64_t n = std::exchange(skip, 0)) skip_steps(n);
    }
    void on_steps_skipped(uint64_t steps, double seconds) override { skipped.emplace_back(steps, seconds); }
};

struct Steps : ::testing::Test {
    Headless run{0.25};
    void SetUp() override {
        reset_process();
        journal.clear();
    }
    Stepper& add(const std::string& tag) { return engine().create(tag)->add_script<Stepper>(tag); }
    std::vector<std::string> frame() {
        journal.clear();
        run.step();
        return journal;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(Steps, ARestingScriptComesBackAtItsPlaceWhenWoken) {
    Stepper& a = add("a");
    Stepper& b = add("b");
    Stepper& c = add("c");
    EXPECT_EQ(frame(), (Names{"a", "b", "c"}));
    b.rest_next = true;
    EXPECT_EQ(frame(), (Names{"a", "b", "c"}));
    EXPECT_EQ(frame(), (Names{"a", "c"}));
    EXPECT_EQ(engine().tree().stepping_count(), 2u);
    // Woken by a script before it in the walk: stepped in the same walk, at its place.
    a.wakes = &b;
    EXPECT_EQ(frame(), (Names{"a", "b", "c"}));
    // Woken by a script after it: its place has passed, so the next walk.
    b.rest_next = true;
    frame();
    c.wakes = &b;
    EXPECT_EQ(frame(), (Names{"a", "c"}));
    EXPECT_EQ(frame(), (Names{"a", "b", "c"}));
    // Woken from outside the walk (a delayed call, the input): the next walk.
    b.rest_next = true;
    frame();
    b.wake_steps();
    b.wake_steps();  // twice is harmless
    EXPECT_EQ(frame(), (Names{"a", "b", "c"}));
}

TEST_F(Steps, SkippedStepsAreCountedAsTheWalkWouldHaveMadeThem) {
    Stepper& a = add("a");
    Stepper& b = add("b");
    frame();
    // Three steps skipped: back in the fourth frame, told of the three, each of 0.25 s.
    b.skip = 3;
    frame();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(frame(), (Names{"a"}));
    EXPECT_EQ(frame(), (Names{"a", "b"}));
    EXPECT_EQ(b.skipped, (std::vector<std::pair<uint64_t, double>>{{3, 0.25}}));
    // A frame of another duration ends the skip: the steps before it lasted the old one.
    b.skipped.clear();
    b.skip = 10;
    frame();
    frame();
    frame();
    run.set_dt(0.5);
    EXPECT_EQ(frame(), (Names{"a", "b"}));
    EXPECT_EQ(b.skipped, (std::vector<std::pair<uint64_t, double>>{{2, 0.25}}));
    // Its node going inactive ends it too: no step is counted while it is inactive.
    b.skipped.clear();
    b.skip = 10;
    frame();
    frame();
    b.node().set_active(false);
    EXPECT_EQ(b.skipped, (std::vector<std::pair<uint64_t, double>>{{1, 0.5}}));
    EXPECT_EQ(frame(), (Names{"a"}));
    b.node().set_active(true);
    EXPECT_EQ(frame(), (Names{"a", "b"}));
    // Woken by a script before it during the walk: the steps up to the last frame.
    b.skipped.clear();
    b.skip = 10;
    frame();
    frame();
    a.wakes = &b;
    EXPECT_EQ(frame(), (Names{"a", "b"}));
    EXPECT_EQ(b.skipped, (std::vector<std::pair<uint64_t, double>>{{1, 0.5}}));
    // A node removed while its script skips takes the skip with it.
    b.skip = 2;
    frame();
    engine().remove(b.self());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(frame(), (Names{"a"}));
}

TEST(FloatCount, CountsToTheSameBitsAsAddingFrameByFrame) {
    // Frame durations of the fixed clocks, of a measured one, powers of two, and 2^-24, which
    // lies halfway between the floats from 1 to 2 (ties rounded to even alternate).
    std::mt19937 random(5);
    std::vector<float> steps{1.0f / 60, 1.0f / 30, 1.0f / 144, 0.016734f, 0.25f, 0x1p-10f, 0x1p-24f, 3e-9f};
    for (float step : steps) {
        for (int k = 0; k < 400; ++k) {
            // Starts on the sums from 0 (after a skip) and off them; some counts bounded.
            const float start = k % 3 == 0   ? 0.0f
                                : k % 3 == 1 ? count_up(0, step, INFINITY, random() % 700).value
                                             : std::uniform_real_distribution<float>(0, 4)(random);
            const float target = step == 0x1p-24f
                                     ? 1.0f + std::uniform_real_distribution<float>(0, 1e-5f)(random)
                                     : std::uniform_real_distribution<float>(0, std::fmin(12, 3000 * step))(random);
            const uint64_t most = k % 4 == 0 ? random() % 900 : UINT64_MAX;
            const float from = step == 0x1p-24f ? start + 1.0f : start;
            float value = from;
            uint64_t n = 0;
            while (n < most && target > value && value + step != value) value += step, ++n;
            if (n < most && target > value) n = most;  // stuck below the target
            const FloatCount c = count_up(from, step, target, most);
            ASSERT_EQ(c.steps, n) << step << " from " << from << " to " << target;
            ASSERT_EQ(c.value, value) << step << " from " << from << " to " << target;
        }
    }
    EXPECT_EQ(count_up(1.0f, 0.0f, 2.0f, 5).steps, 0u);  // no step: no addition
    EXPECT_EQ(count_up(1.0f, -1.0f, 2.0f, 5).steps, 0u);
    EXPECT_EQ(count_up(3.0f, 1.0f, 2.0f, 5).steps, 0u);                // at the target already
    const FloatCount stuck = count_up(1.0f, 1e-9f, 2.0f, UINT64_MAX);  // 1 + 1e-9 is 1
    EXPECT_EQ(stuck.steps, UINT64_MAX);
    EXPECT_EQ(stuck.value, 1.0f);
}
