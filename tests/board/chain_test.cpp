// Shift-up passes, the check of the result toon, the re-check over the moved toons, and the
// end of a chain.
#include <algorithm>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "platform/engine.h"

namespace board_test {
namespace {

class Chain : public PlayScene {
protected:
    void SetUp() override {
        PlayScene::SetUp();
        start();
        log();
    }
    // A merge chain in progress, as the merge search leaves it.
    void in_chain() {
        AppController::IsFatchingStop = true;
        gm().ColumClickSeriveOnOFf(false);
    }
    bool columns_on() const {
        for (NodeRef c : gm().GridAll_Colunmlist)
            if (!c->collider->enabled) return false;
        return true;
    }
};

struct ShiftCase {
    const char* name;
    const char* before;  // column 0, top to bottom
    const char* after;   // after one pass
    int moved;           // toons added to MoveUpToonslist
};

class ShiftUp : public Chain, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftUp, OnePassClosesOnlyTheHighestHoleByOneTile) {
    const ShiftCase& c = GetParam();
    fill(0, c.before);
    gm().ShifGridTooneToUpCellPos({});
    EXPECT_EQ(col(0), c.before);  // the moves take 0.3 s; until then the toons keep their tiles
    run.run_seconds(0.3);
    EXPECT_EQ(col(0), c.after);
    EXPECT_EQ(static_cast<int>(gm().MoveUpToonslist.size()), c.moved);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ShiftUp,
    ::testing::Values(ShiftCase{"TwoHoles", "32 . 64 . 128 . . .", "32 64 . . 128 . . .", 1},
                      ShiftCase{"RunUnderAHole", "32 . 64 128 256 . . .", "32 64 128 256 . . . .", 3},
                      ShiftCase{"FullRunFromTheBottom", ". 2 4 8 16 32 64 128", "2 4 8 16 32 64 128 .", 7},
                      ShiftCase{"NothingUnderTheHole", "32 . . . . . . .", "32 . . . . . . .", 0},
                      ShiftCase{"NoHole", "32 64 . . . . . .", "32 64 . . . . . .", 0}),
    [](const ::testing::TestParamInfo<ShiftCase>& s) { return std::string(s.param.name); });

TEST_F(Chain, ATopToonCannotMoveAndReopensShots) {
    place(0, 7, 8);
    AppController::IsClickSeriveOn = false;
    EXPECT_FALSE(grid(0, 7).CheckAndShift_OwnChildUp());
    EXPECT_TRUE(AppController::IsClickSeriveOn);
}

TEST_F(Chain, ATileMovedTwiceIsListedTwice) {
    fill(0, ". . 64 . . . . .");
    gm().ShifGridTooneToUpCellPos({});
    run.run_seconds(0.35);
    gm().ShifGridTooneToUpCellPos({});
    run.run_seconds(0.35);
    EXPECT_EQ(col(0), "64 . . . . . . .");
    ASSERT_EQ(gm().MoveUpToonslist.size(), 2u);
    EXPECT_EQ(gm().MoveUpToonslist[0], gm().MoveUpToonslist[1]);
}

// Two moved toons that could each merge: the earlier one merges in this link.
TEST_F(Chain, ReCheckMergesTheEarliestMoverFirst) {
    in_chain();
    fill(1, "256 16 16 . . . . .");
    fill(3, "512 32 32 . . . . .");
    NodeRef gone = place(4, 0, 2);
    NodeRef first = tile(1, 5)->child(0), second = tile(3, 5)->child(0);
    engine().remove(gone);
    run.step();
    gm().MoveUpToonslist = {gone, first, second};  // a dead entry, then the two movers
    gm().start_sequence(gm().AgainCheckToMergedTooneAfterShifUp());
    run.run_seconds(0.3);
    EXPECT_TRUE(AppController::IsFatchingStop);
    run.run_seconds(0.4);                      // result at 0.2 s, partner gone at 0.3 s after the merge
    EXPECT_EQ(col(1), "256 . 32 . . . . .");   // the first mover's tile made the result
    EXPECT_EQ(col(3), "512 32 32 . . . . .");  // the second waits for the next re-check
    EXPECT_FALSE(columns_on());
}

// Gone movers leave the list in order at a re-check; one in front stays, because the goal
// check starts at the first entry that finds no merge, even when the first live mover merges.
// A mover listed again stays listed again, and is tested at its first entry only, which
// changes nothing of what merges or of the goal check.
struct GoneCase {
    const char* name;
    const char* list;  // g: a gone toon, m: the mover that merges, 0 1 2: toons that stay
    const char* kept;  // the list after the re-check
    bool goal_check;   // the re-check handed the latest result to the goal check
};

class GoneMovers : public Chain, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneMovers, LeaveTheListInOrderButForOneInFront) {
    const GoneCase& c = GetParam();
    in_chain();
    fill(1, "256 16 16 . . . . .");
    NodeRef merging = tile(1, 5)->child(0);
    std::vector<NodeRef> stays;
    for (int j = 0; j < 3; ++j) stays.push_back(place(4, 7 - j, 1024 << j));
    std::vector<NodeRef> list;
    int gone_made = 0;
    for (const char* k = c.list; *k; ++k) {
        if (*k == 'g') {
            NodeRef gone = place(3, gone_made++, 2);
            engine().remove(gone);
            list.push_back(gone);
        }
        if (*k == 'm') list.push_back(merging);
        if (*k >= '0' && *k <= '2') list.push_back(stays[static_cast<size_t>(*k - '0')]);
    }
    run.step();  // the gone toons go
    gm().MoveUpToonslist = list;
    gm().SetNewgreatjobValue = 8;
    gm().SetPreviousejobValue = 0;
    gm().start_sequence(gm().AgainCheckToMergedTooneAfterShifUp());
    run.run_seconds(0.3);
    std::string kept;
    for (NodeRef entry : gm().MoveUpToonslist)
        kept += entry == merging ? 'm'  // gone by now, as it made the result
                : !entry.alive()
                    ? 'g'
                    : static_cast<char>('0' + (std::find(stays.begin(), stays.end(), entry) - stays.begin()));
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(gm().SetPreviousejobValue, c.goal_check ? 8 : 0);
    EXPECT_EQ(AppController::IsFatchingStop, std::string(c.list).find('m') != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, GoneMovers,
    ::testing::Values(GoneCase{"GoneInFrontOfAMerge", "gm", "gm", true}, GoneCase{"MergeFirst", "mg", "m", false},
                      GoneCase{"GoneBetween", "0g1gg2", "012", true}, GoneCase{"ManyInFront", "gggm0", "gm0", true},
                      GoneCase{"OnlyGone", "gg", "g", true}, GoneCase{"Repeated", "0101g2", "01012", true},
                      GoneCase{"RepeatedAroundAMerge", "00m0", "00m0", true},
                      GoneCase{"RepeatedMergerFirst", "m1m", "m1m", false},
                      GoneCase{"RepeatedAndGoneInFront", "gg22g1", "g221", true}),
    [](const ::testing::TestParamInfo<GoneCase>& g) { return std::string(g.param.name); });

TEST_F(Chain, ChainEndGivesTheColumnsBackAndClearsMagicMode) {
    in_chain();
    AppController::IsClickSeriveOn = false;
    AppController::IsMagicSericeOn = AppController::IsTooneDestoryServiceOn = true;
    gm().SetNewgreatjobValue = gm().SetPreviousejobValue = 3;
    gm().MoveUpToonslist = {place(0, 7, 8)};
    gm().start_sequence(gm().AgainCheckToMergedTooneAfterShifUp());
    run.run_seconds(0.3 - kFrame);
    EXPECT_TRUE(AppController::IsFatchingStop);
    run.step();
    EXPECT_FALSE(AppController::IsFatchingStop);
    EXPECT_TRUE(AppController::IsClickSeriveOn);
    EXPECT_FALSE(AppController::IsMagicSericeOn);
    EXPECT_FALSE(AppController::IsTooneDestoryServiceOn);
    EXPECT_TRUE(columns_on());
}

struct GoalCase {
    const char* name;
    bool list_empty;
    int latest, previous;
    int previous_after;  // SetPreviousejobValue after the re-check
};

class GoalHandOver : public Chain, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(GoalHandOver, ReCheckHandsEachNewResultToTheGoalCheckOnce) {
    const GoalCase& c = GetParam();
    in_chain();
    gm().SetNewgreatjobValue = c.latest;
    gm().SetPreviousejobValue = c.previous;
    if (!c.list_empty) gm().MoveUpToonslist = {place(0, 7, 8), place(2, 7, 32)};
    gm().start_sequence(gm().AgainCheckToMergedToone_ShiftUp());
    run.run_seconds(0.4);
    EXPECT_FALSE(AppController::IsFatchingStop);
    EXPECT_EQ(gm().SetPreviousejobValue, c.previous_after);
    run.run_seconds(1.05);  // the goal check decides 1 s later
    EXPECT_EQ(platform::active_in_hierarchy(gm().GreatJobTargetShowDB), c.previous_after == 8 && c.previous != 8);
}

INSTANTIATE_TEST_SUITE_P(Lists, GoalHandOver,
                         ::testing::Values(GoalCase{"NewMilestone", false, 8, 0, 8},
                                           GoalCase{"SameAsLastTime", false, 8, 8, 8},
                                           GoalCase{"EmptyList", true, 8, 0, 0}),
                         [](const ::testing::TestParamInfo<GoalCase>& g) { return std::string(g.param.name); });

// The check of the result toon never touches a result toon removed in between: it counts as
// no merge, and the re-check goes on.
struct RemovedCase {
    const char* name;
    int frames_before_removal;  // 0.4 s = 24 frames; 23 = removal pending in the check's frame
};

class RemovedResult : public Chain, public ::testing::WithParamInterface<RemovedCase> {};

TEST_P(RemovedResult, CountsAsNoMergeAndTheChainEnds) {
    in_chain();
    NodeRef result = place(2, 4, 8);
    place(1, 4, 8);  // an equal neighbour: a live result would merge with it
    gm().MoveUpToonslist = {place(4, 7, 1024)};
    gm().start_sequence(gm().DelayInAfterShiftMergedCall(5, result));
    run.run_frames(GetParam().frames_before_removal);
    engine().remove(result);
    run.run_seconds(0.4 + 0.3);
    EXPECT_FALSE(result.alive());
    EXPECT_EQ(at(1, 4), 8);
    EXPECT_TRUE(log().empty());                   // no "NEW SPAWN FATCHED"
    EXPECT_FALSE(AppController::IsFatchingStop);  // the re-check ran and ended the chain
    EXPECT_TRUE(columns_on());
}

INSTANTIATE_TEST_SUITE_P(Moments, RemovedResult,
                         ::testing::Values(RemovedCase{"Earlier", 5}, RemovedCase{"InTheCheckFrame", 23}),
                         [](const ::testing::TestParamInfo<RemovedCase>& r) { return std::string(r.param.name); });

TEST_F(Chain, LiveResultThatMergesLogsAndCarriesTheChainOn) {
    in_chain();
    NodeRef result = place(2, 4, 8);
    place(1, 4, 8);
    gm().start_sequence(gm().DelayInAfterShiftMergedCall(5, result));
    run.run_seconds(0.4);
    EXPECT_EQ(log(), std::vector<std::string>{"NEW SPAWN FATCHED"});
    run.run_seconds(0.25);
    EXPECT_EQ(at(2, 4), 16);
    EXPECT_TRUE(AppController::IsFatchingStop);
}

}  // namespace
}  // namespace board_test
