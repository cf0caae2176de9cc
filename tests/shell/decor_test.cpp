// Decoration: blinking at fixed and drawn intervals, the blink chosen by clip count, the
// spinning ornaments and the animation events that switch things off.
#include "shell/decor.h"
#include "board/game_manager.h"
#include "platform/random.h"
#include "shell_fixture.h"

using namespace shell_test;

namespace {

struct Blink : ShellTest {
    NodeRef eyes;
    BlinkerClass* blinker = nullptr;
    BlinkerClass& add(int clips, float min_s, float max_s) {
        eyes = e().create("Toon");
        eyes->animator = platform::Animator{};
        eyes->animator->clip_count = clips;
        blinker = &eyes->add_script<BlinkerClass>();
        blinker->minTimeOfBlink = min_s;
        blinker->maxTimeOfBlink = max_s;
        return *blinker;
    }
    const std::vector<platform::Animator::TriggerCount>& triggers() { return eyes->animator->triggers; }
    int blinks() { return eyes->animator->triggers_set(); }
};

TEST_F(Blink, AFixedIntervalBlinksOnTheFrameAfterTheTimerReachesIt) {
    add(1, 2.0f, 2.0f);
    run.set_dt(0.25);  // exact in binary: the timer reaches 2.0 after 8 frames
    std::vector<int> blink_frames;
    for (int frame = 1; frame <= 30; ++frame) {
        const int before = blinks();
        run.step();
        if (blinks() > before) blink_frames.push_back(frame);
    }
    EXPECT_EQ(blink_frames, (std::vector<int>{9, 18, 27}));
    using Count = platform::Animator::TriggerCount;
    EXPECT_EQ(triggers(), (std::vector<Count>{{"Closed", 3}}));  // one clip: always the first
}

TEST_F(Blink, TheFirstIntervalIsDrawnAndEveryBlinkDrawsAgain) {
    add(3, 1.0f, 10.0f);
    platform::Random replay = e().random();  // the draws the blinker will make
    const float first = replay.range(1.0f, 10.0f);
    run.step();
    EXPECT_EQ(blinker->eyeBlinking_MinTime, first);
    EXPECT_NE(blinker->eyeBlinking_MinTime, 3.0f);
    while (blinks() == 0) run.step();
    EXPECT_GE(e().time() + 1e-6, first);
    EXPECT_LE(e().time(), first + 3 * run.dt());
    const float second = replay.range(1.0f, 10.0f);  // the new interval, then the clip
    EXPECT_EQ(blinker->eyeBlinking_MinTime, second);
    EXPECT_EQ(blinker->eyeBlinkTimer, 0.0f);
}

TEST_F(Blink, ALongFrameBlinksOnceNotSeveralTimes) {
    add(1, 1.0f, 1.0f);
    run.set_dt(5.0);
    run.run_frames(4);
    EXPECT_EQ(blinks(), 2);  // frames 2 and 4
}

TEST_F(Blink, ClipCountChoosesTheBlink) {
    struct Case {
        int clips;
        int expected_kinds;  // distinct triggers seen
        bool some_skipped;
    };
    for (Case c : {Case{1, 1, false}, Case{3, 3, false}, Case{4, 3, true}}) {
        content::fresh_process();
        add(c.clips, 0.0f, 0.0f);  // an interval of 0: a blink every frame
        const int blinks = 800;
        run.run_frames(blinks);
        std::map<std::string, int> seen;
        for (const auto& t : triggers()) seen[t.name] += t.times;
        EXPECT_EQ(static_cast<int>(seen.size()), c.expected_kinds) << c.clips << " clips";
        EXPECT_EQ(this->blinks() < blinks, c.some_skipped) << c.clips << " clips";
        for (const auto& [name, count] : seen) {
            EXPECT_TRUE(name == "Closed" || name == "Closed1" || name == "Closed2") << name;
            if (c.clips > 1) {
                EXPECT_GT(count, blinks / c.clips * 7 / 10) << name;  // about equal shares
                EXPECT_LT(count, blinks / c.clips * 13 / 10) << name;
            }
        }
    }
}

// The blinker as it was before it skipped steps: it counts up at every frame.
struct CountingBlinker : BlinkerClass {
    void on_update() override {
        if (eyeBlinking_MinTime > eyeBlinkTimer) {
            eyeBlinkTimer += static_cast<float>(platform::engine().frame_duration());
            return;
        }
        eyeBlinkTimer = 0;
        GetRandomNumberToBlink();
        CallBlinkAnimation();
    }
};

TEST_F(Blink, SkippingBlinksOnTheFramesOfCountingEveryFrame) {
    // Frames of one duration, of durations that change every few frames or every frame, a
    // long frame, and the blinker switched off and on; the draws are the engine's either way.
    auto dt_at = [](int frame) {
        if (frame < 600) return 1.0 / 60;
        if (frame < 900) return (frame / 7) % 2 ? 1.0 / 60 : 1.0 / 59;
        if (frame < 1000) return 0.0161 + 0.0001 * (frame % 5);
        if (frame == 1000) return 0.7;
        return 1.0 / 30;
    };
    auto blink_frames = [&](bool counting) {
        content::fresh_process();
        e().random().seed_with(7);
        eyes = e().create("Toon");
        eyes->animator = platform::Animator{};
        eyes->animator->clip_count = 3;
        BlinkerClass& b = counting ? eyes->add_script<CountingBlinker>() : eyes->add_script<BlinkerClass>();
        b.minTimeOfBlink = 0.2f;
        b.maxTimeOfBlink = 3;
        std::vector<std::pair<int, float>> out;  // the frame of each blink and its new interval
        for (int frame = 1; frame <= 1600; ++frame) {
            run.set_dt(dt_at(frame));
            if (frame == 1200 || frame == 1250) eyes->set_active(frame == 1250);
            const int before = blinks();
            run.step();
            if (blinks() > before) out.emplace_back(frame, b.eyeBlinking_MinTime);
        }
        return out;
    };
    const auto counted = blink_frames(true);
    EXPECT_GT(counted.size(), 15u);
    EXPECT_EQ(blink_frames(false), counted);
}

TEST_F(ShellTest, MenuMascotsBlinkWithTheirClosedPicture) {
    e().scenes().load_now(content::kMainMenuScene);
    NodeRef mascot = find("Mascot1");
    ASSERT_TRUE(mascot.alive());
    while (mascot->animator->triggers_set() == 0 && e().time() < 11) run.step();
    ASSERT_GT(mascot->animator->triggers_set(), 0);
    bool closed_drawn = false;
    for (const auto& item : run.draw_list().ui)
        if (item.picture.rfind("menu/character/1#Closed", 0) == 0) closed_drawn = true;
    EXPECT_TRUE(closed_drawn);
}

TEST_F(ShellTest, ToonsOfThePlaySceneBlinkWithinTheLongestInterval) {
    e().scenes().load_now(content::kPlayScene);
    run.run_seconds(0.3);  // the first holder toon is made 0.2 s in
    GameManager* gm = find("GameManager")->get_script<GameManager>();
    ASSERT_NE(gm, nullptr);
    NodeRef toon = gm->TempToonTileHolder->child(0);
    ASSERT_TRUE(toon.alive());
    BlinkerClass* blinker = toon->get_script<BlinkerClass>();
    ASSERT_NE(blinker, nullptr);
    EXPECT_EQ(blinker->eyeLidAnimator, toon);
    run.run_seconds(10.1);
    EXPECT_GT(toon->animator->triggers_set(), 0);
}

TEST_F(ShellTest, RotationTurnsAtItsSpeedEitherWay) {
    NodeRef a = e().create("Ornament");
    a->add_script<RotationScript>().speedRotate = 90;
    NodeRef b = e().create("Other");
    b->add_script<RotationScript>().speedRotate = -45;
    run.set_dt(0.5);
    run.run_frames(3);
    EXPECT_FLOAT_EQ(a->rotation_deg, 135.0f);
    EXPECT_FLOAT_EQ(b->rotation_deg, -67.5f);
    run.run_frames(6);  // 4.5 s at 90 degrees a second: 405, one turn and 45
    EXPECT_FLOAT_EQ(a->rotation_deg, 45.0f);
}

// Reduced motion: the ornaments stand and the blinks are not shown, while the blinker draws
// the same random numbers (what comes next in the game stays the same).
TEST_F(Blink, ReducedMotionStillsTheDecorationAndKeepsTheRandomNumbers) {
    uint64_t next_draw[2] = {0, 0};
    for (int still = 0; still < 2; ++still) {
        content::fresh_process();
        DecorMotion::still = still == 1;
        NodeRef ornament = e().create("Ornament");
        ornament->add_script<RotationScript>().speedRotate = 90;
        add(3, 0.5f, 1.0f);
        run.set_dt(0.1);
        run.run_frames(50);
        EXPECT_EQ(ornament->rotation_deg == 0.0f, still == 1);
        EXPECT_EQ(blinks() == 0, still == 1);
        next_draw[still] = static_cast<uint64_t>(e().random().range(0, 1 << 30));
    }
    DecorMotion::still = false;
    EXPECT_EQ(next_draw[0], next_draw[1]);
}

TEST_F(ShellTest, AnimationEventsSwitchTheNodeOrItsAnimatorOff) {
    NodeRef fx = e().create("Effect");
    fx->animator = platform::Animator{};
    fx->animator->length = 0.5f;
    fx->animator->end_event = "GetAnimatoirOff";
    fx->add_script<GetAnimatorOff>();
    NodeRef pop = e().create("PopUp");
    pop->animator = platform::Animator{};
    pop->animator->length = 0.5f;
    pop->animator->end_event = "GetSelfOFF";
    pop->add_script<GetAnimatorOff>();
    run.run_seconds(0.4);
    EXPECT_TRUE(fx->animator->enabled);
    EXPECT_TRUE(pop->active_self());
    run.run_seconds(0.2);
    EXPECT_FALSE(fx->animator->enabled);
    EXPECT_TRUE(fx->active_self());
    EXPECT_FALSE(pop->active_self());
}

}  // namespace
