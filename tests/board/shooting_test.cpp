// Shooting: the destination rule with its preview and guide line, the release, the flight,
// the two bottom-tile cases, the holder tap, and the guards.
#include "board_fixture.h"

#include "board/holder_tap.h"
#include "platform/engine.h"
#include "platform/view.h"

namespace board_test {
namespace {

class Shooting : public PlayScene {
protected:
    void SetUp() override {
        PlayScene::SetUp();
        start();
        sounds();
    }
    Node& guide(int c) const { return *shooter(c).ShootingToturialLineObj.get(); }
    std::vector<std::string> previews() const {
        std::vector<std::string> out;
        for (NodeRef t : gm().GridAllTilesList)
            if (t->sprite->visible) out.push_back(t->name);
        return out;
    }
    // A screen point where no collider lies (above the board).
    platform::Vec2 background() const { return engine().view().world_to_screen({-4.3f, 7.0f, 0}); }
};

struct DestinationCase {
    const char* name;
    const char* column;  // column 1, top to bottom
    int holder;          // the toon to shoot
    int destination;     // child index of the preview, -1 for none
    float guide;         // guide-line scale after the press (0.42 = left as it was)
    const char* after;   // column 1 once the shot is over
};

class Destination : public Shooting, public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(Destination, PressPreviewsTheLandingTileAndReleaseShootsThere) {
    const DestinationCase& c = GetParam();
    fill(1, c.column);
    hold(c.holder);
    guide(1).set_local_scale({guide(1).local_scale().x, 0.42f, guide(1).local_scale().z});
    press(1);
    if (c.destination >= 0) {
        EXPECT_EQ(previews(), std::vector<std::string>{"GridTile_c1_r" + std::to_string(c.destination)});
        EXPECT_EQ(tile(1, c.destination)->sprite->picture, "toon/" + std::to_string(id_of(c.holder)));
        EXPECT_TRUE(guide(1).sprite->visible);
    } else {
        EXPECT_TRUE(previews().empty());
        EXPECT_FALSE(guide(1).sprite->visible);
        EXPECT_FALSE(shooter(1).CurrentSelectedColumTile);
    }
    EXPECT_FLOAT_EQ(guide(1).local_scale().y, c.guide);
    release();
    EXPECT_TRUE(previews().empty());
    EXPECT_FALSE(guide(1).sprite->visible);
    EXPECT_EQ(sounds(),
              c.destination >= 0 ? std::vector<std::string>{"TileTapeClikSound"} : std::vector<std::string>{});
    run.run_seconds(1.5);
    EXPECT_EQ(col(1), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, Destination,
    ::testing::Values(
        DestinationCase{"Empty", ". . . . . . . .", 4, 7, 1.0f, "4 . . . . . . ."},
        DestinationCase{"TopThreeFull", "8 16 32 . . . . .", 4, 4, 0.625f, "8 16 32 4 . . . ."},
        DestinationCase{"OneBelowTop", "8 . . . . . . .", 4, 6, 0.875f, "8 4 . . . . . ."},
        DestinationCase{"HoleHigherUp", "8 . 16 32 . . . .", 4, 6, 0.875f, "8 4 16 32 . . . ."},
        DestinationCase{"OnlyBottomEmpty", "8 16 32 64 128 256 512 .", 4, 0, 0.0f, "8 16 32 64 128 256 512 4"},
        DestinationCase{"FullBottomEqual", "8 16 32 64 128 256 512 4", 4, 0, 0.42f, "8 16 32 64 128 256 512 8"},
        DestinationCase{"FullBottomDifferent", "8 16 32 64 128 256 512 1024", 4, -1, 0.42f,
                        "8 16 32 64 128 256 512 1024"}),
    [](const ::testing::TestParamInfo<DestinationCase>& dest) { return std::string(dest.param.name); });

TEST_F(Shooting, FlightStartsAtTheColumnFootAndArrivesAboutHalfASecondLater) {
    hold(4);
    NodeRef toon = holder()->child(0);
    press(3);
    run.pointer_up();
    run.step();  // the release frame
    EXPECT_FALSE(AppController::IsClickSeriveOn);
    EXPECT_EQ(toon->parent(), holder());
    EXPECT_EQ(toon->world_position(), tile(3, 0)->world_position());
    EXPECT_EQ(toon->local_scale().x, 0);
    run.run_frames(2);  // 0.02 s later the flight starts from there, at full size
    EXPECT_FALSE(toon->parent());
    EXPECT_EQ(toon->local_scale().x, 1);
    int frames = 2;
    while (at(3, 7) == 0 && frames < 120) {
        run.step();
        ++frames;
    }
    EXPECT_GE(frames * kFrame, 0.53);
    EXPECT_LE(frames * kFrame, 0.6);
    EXPECT_EQ(toon->parent(), tile(3, 7));
    EXPECT_TRUE(toon->collider->enabled);
    EXPECT_TRUE(AppController::IsClickSeriveOn);  // no merge: shots open on arrival
    // The snapshot of this shot was taken before the toon joined the board, with its id.
    ASSERT_FALSE(gm().NewTooneReached.empty());
    EXPECT_EQ(gm().NewTooneReached.back(), "1");
    EXPECT_EQ(gm().TooneId.back(), "");
    // The next toon follows 0.2 s after the arrival; a release before it shoots nothing.
    EXPECT_TRUE(holder_numbers().empty());
    sounds();
    shoot(3);
    EXPECT_EQ(sounds(), std::vector<std::string>{"TileTapeClikSound"});
    run.run_seconds(1);
    EXPECT_EQ(col(3), "4 . . . . . . .");
    EXPECT_EQ(holder_numbers().size(), 1u);
}

TEST_F(Shooting, BottomPlacementNeedsNoFlightAndReopensShotsAtOnce) {
    fill(0, "8 16 32 64 128 256 512 .");
    hold(2);
    shoot(0);
    EXPECT_EQ(at(0, 0), 2);  // in the release frame
    EXPECT_TRUE(AppController::IsClickSeriveOn);
    EXPECT_EQ(gm().NewTooneReached.back(), "0");
    EXPECT_TRUE(holder_numbers().empty());
    run.run_seconds(0.2 + 0.2 + kFrame);  // refill request 0.2 s later, the toon 0.2 s after that
    EXPECT_EQ(holder_numbers().size(), 1u);
}

TEST_F(Shooting, BottomMergeReplacesBothToonsByTheNextKind) {
    fill(0, "8 16 32 64 128 256 512 4");
    hold(4);
    shoot(0);
    EXPECT_FALSE(AppController::IsClickSeriveOn);
    EXPECT_TRUE(AppController::IsFatchingStop);  // its chain keeps other shots out, like any merge
    run.step();
    EXPECT_EQ(at(0, 0), 0);  // both toons are gone at the end of the release frame
    EXPECT_TRUE(holder_numbers().empty());
    run.run_seconds(0.2);
    EXPECT_EQ(at(0, 0), 8);
    EXPECT_TRUE(AppController::IsClickSeriveOn);  // the refill opened shots
}

// Without the merge switch, the refill would let a shot fly into column 3's hole while the
// bottom merge's shift-up moves the 32 into that same hole: two toons in one tile.
TEST_F(Shooting, ShotsWaitForTheChainOfABottomMerge) {
    fill(0, "8 16 32 64 128 256 512 4");
    fill(3, "16 . 32 . . . . .");
    hold(4);
    shoot(0);
    run.run_seconds(0.45);
    hold(2);
    sounds();
    shoot(3);
    EXPECT_TRUE(sounds().empty());  // refused while the chain runs
    EXPECT_EQ(holder_numbers(), std::vector<int>{2});
    run.run_seconds(1.0);
    EXPECT_FALSE(AppController::IsFatchingStop);
    EXPECT_EQ(col(3), "16 32 . . . . . .");  // the chain's pass closed the hole
    shoot(3);
    run.run_seconds(1.0);
    EXPECT_EQ(col(3), "16 32 2 . . . . .");
    EXPECT_EQ(col(0), "8 16 32 64 128 256 512 8");
}

TEST_F(Shooting, BottomMergeOfTheLastKindLeavesTheTileEmpty) {
    fill(0, "8 16 32 64 128 256 512 16777216");
    hold(16777216);
    shoot(0);
    EXPECT_TRUE(AppController::IsClickSeriveOn);  // past the catalogue: open at once
    run.run_seconds(1.5);
    EXPECT_EQ(col(0), "8 16 32 64 128 256 512 .");
}

TEST_F(Shooting, ReleaseOverBackgroundShootsNothing) {
    hold(4);
    press(2);
    run.pointer_to(background());
    run.step();
    release();
    run.run_seconds(1);
    EXPECT_EQ(col(2), ". . . . . . . .");
    EXPECT_EQ(holder_numbers(), std::vector<int>{4});
    EXPECT_TRUE(sounds().empty());
}

TEST_F(Shooting, ReleaseDuringAChainIsIgnoredWithoutASound) {
    hold(4);
    press(2);
    AppController::IsFatchingStop = true;
    release();
    AppController::IsFatchingStop = false;
    run.run_seconds(1);
    EXPECT_EQ(col(2), ". . . . . . . .");
    EXPECT_TRUE(sounds().empty());
}

TEST_F(Shooting, MagicModeColumnsTakeNoSelection) {
    hold(4);
    AppController::IsMagicSericeOn = true;
    press(2);
    EXPECT_FALSE(shooter(2).CurrentSelectedColumTile);
    EXPECT_TRUE(previews().empty());
    release();
    run.run_seconds(1);
    EXPECT_EQ(col(2), ". . . . . . . .");
}

TEST_F(Shooting, PressHidesTheTutorialShotOrNot) {
    platform::set_active(gm().TutorialObj, true);
    fill(2, "8 16 32 64 128 256 512 1024");
    hold(4);
    press(2);
    EXPECT_FALSE(platform::active_in_hierarchy(gm().TutorialObj));
}

class HolderTap : public Shooting {
protected:
    void tap_holder() {
        TooneHolderClick* area = nullptr;
        for (NodeRef root : engine().tree().roots())
            if (Node* n = root.get(); n && !area) area = n->get_script<TooneHolderClick>();
        ASSERT_NE(area, nullptr);
        run.pointer_to(engine().view().world_to_screen(area->node().world_position()));
        run.pointer_down();
        run.step();
        release();
    }
};

TEST_F(HolderTap, ShootsIntoTheMiddleColumnWithoutPreview) {
    platform::set_active(gm().TutorialObj, true);
    hold(4);
    tap_holder();
    EXPECT_FALSE(AppController::IsClickSeriveOn);
    EXPECT_TRUE(previews().empty());
    EXPECT_FALSE(guide(2).sprite->visible);
    EXPECT_FLOAT_EQ(guide(2).local_scale().y, 1.0f);  // the length is set all the same
    EXPECT_TRUE(platform::active_in_hierarchy(gm().TutorialObj));
    EXPECT_EQ(sounds(), std::vector<std::string>{"TileTapeClikSound"});
    run.run_seconds(1);
    EXPECT_EQ(col(2), "4 . . . . . . .");
}

TEST_F(HolderTap, RefusedSilentlyWhileAMagicStickUseCloses) {
    hold(4);
    AppController::IsTooneDestoryServiceOn = true;  // the stick has struck; its gap is closing
    tap_holder();
    EXPECT_TRUE(sounds().empty());
    run.run_seconds(1);
    EXPECT_EQ(holder_numbers(), std::vector<int>{4});
}

TEST_F(HolderTap, IntoAFullColumnOnlyPlaysTheSound) {
    fill(2, "8 16 32 64 128 256 512 1024");
    hold(4);
    tap_holder();
    EXPECT_EQ(sounds(), std::vector<std::string>{"TileTapeClikSound"});
    run.run_seconds(1);
    EXPECT_EQ(holder_numbers(), std::vector<int>{4});
}

// A selection that no pointer-leave cleared (after a holder tap) must not shoot into the
// tile the holder shot filled.
TEST_F(HolderTap, LeftOverSelectionNeverLaunchesIntoAnOccupiedTile) {
    hold(4);
    press(2);  // column 2 remembers tile 7 as its destination
    run.pointer_to(background());
    run.step();
    release();
    tap_holder();  // column 2's selection is tile 7 again; the toon lands there
    run.run_seconds(1);
    ASSERT_EQ(col(2), "4 . . . . . . .");
    hold(8);
    sounds();
    shoot(3);  // column 2 runs its release step before column 3
    EXPECT_EQ(sounds(), std::vector<std::string>{"TileTapeClikSound"});
    run.run_seconds(1);
    EXPECT_EQ(col(2), "4 . . . . . . .");
    EXPECT_EQ(col(3), "8 . . . . . . .");
}

TEST_F(Shooting, AbandonedLaunchReopensShotsAndLeavesTheToonAtTheFoot) {
    hold(4);
    NodeRef toon = holder()->child(0);
    press(1);
    run.pointer_up();
    run.step();
    shooter(1).CurrentSelectedColumTile = {};  // cleared before the flight starts
    run.run_frames(2);
    EXPECT_TRUE(AppController::IsClickSeriveOn);
    EXPECT_EQ(toon->parent(), holder());
    EXPECT_EQ(toon->world_position(), tile(1, 0)->world_position());
    EXPECT_EQ(toon->local_scale().x, 0);
}

// A launched shot keeps its selection until its flight starts 0.02 s later: a quick second
// tap, the pointer leaving the column or a holder tap in between do not take it back.
TEST_F(Shooting, WhatThePointerDoesInTheLaunchDelayDoesNotTakeTheShotBack) {
    enum Meanwhile { SecondTap, TapOnAnotherColumn, PointerLeaves, HolderTap };
    const std::pair<const char*, Meanwhile> cases[] = {
        {"a second tap on the same column", SecondTap},
        {"a tap on another column", TapOnAnotherColumn},
        {"the pointer leaving the column", PointerLeaves},
        {"a holder tap", HolderTap},
    };
    for (const auto& [name, meanwhile] : cases) {
        SCOPED_TRACE(name);
        load();
        start();
        hold(4);
        press(2);
        run.pointer_up();
        run.step();  // the launch: the flight starts 0.02 s later
        switch (meanwhile) {
            case SecondTap: shoot(2); break;
            case TapOnAnotherColumn: shoot(4); break;
            case PointerLeaves:
                run.pointer_to(background());
                run.step();
                break;
            case HolderTap: shooter(2).ToonHolderClickFun(); break;
        }
        run.run_seconds(1);
        EXPECT_EQ(col(2), "4 . . . . . . .");
        EXPECT_EQ(col(4), ". . . . . . . .");
        EXPECT_TRUE(AppController::IsClickSeriveOn);
    }
}

}  // namespace
}  // namespace board_test
