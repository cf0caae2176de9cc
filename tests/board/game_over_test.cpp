// Game over: the test after each new holder toon, greying, clearing and the dialog.
#include "board_fixture.h"
#include "platform/engine.h"
#include "platform/prefs.h"

namespace board_test {
namespace {

class GameOver : public PlayScene {
protected:
    void SetUp() override {
        PlayScene::SetUp();
        start();
        log();
        engine().remove(holder()->child(0));  // the scene's first toon and its own test
        run.run_seconds(1.5);
    }
    // Every tile full, no two neighbours equal, none equal to 2.
    void fill_board() {
        const int numbers[] = {4, 8, 16, 32, 64, 128, 256, 512};
        for (int c = 0; c < 5; ++c)
            for (int j = 0; j < 8; ++j) place(c, j, numbers[(c + j) % 8]);
    }
    int toons_on_board() const {
        int n = 0;
        for (NodeRef t : gm().GridAllTilesList) n += t->child_count();
        return n;
    }
    // The test for a holder toon of this number, 1.4 s after it appears.
    void test_for(int number) {
        hold(number);
        gm().start_sequence(gm().CheckGamOver(holder()->child(0)));
        run.run_seconds(1.4 - kFrame);
        ASSERT_FALSE(AppController::IsGameOverFound);
        run.step();
    }
};

struct BoardCase {
    const char* name;
    int holder;
    int hole_column, hole_tile;  // -1: no hole
    bool over;
};

class GameOverTest : public GameOver, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(GameOverTest, OnlyTheBottomToonsDecide) {
    const BoardCase& c = GetParam();
    fill_board();
    if (c.hole_column >= 0) engine().remove(tile(c.hole_column, c.hole_tile)->child(0));
    run.step();
    test_for(c.holder);
    EXPECT_EQ(AppController::IsGameOverFound, c.over);
    EXPECT_EQ(!AppController::IsClickSeriveOn, c.over);
    EXPECT_EQ(log(), c.over ? std::vector<std::string>{"GAME OVER DB>ENABLE "} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Boards, GameOverTest,
                         ::testing::Values(BoardCase{"FullBoard", 2, -1, -1, true},
                                           BoardCase{"HoleHigherUp", 2, 1, 5, true},
                                           BoardCase{"OneBottomEqual", 4, -1, -1, false},  // column 0's bottom is 4
                                           BoardCase{"OneBottomEmpty", 2, 3, 0, false}),
                         [](const ::testing::TestParamInfo<BoardCase>& b) { return std::string(b.param.name); });

TEST_F(GameOver, HolderToonGoneBeforeTheTestEndsNothing) {
    fill_board();
    hold(2);
    gm().start_sequence(gm().CheckGamOver(holder()->child(0)));
    engine().remove(holder()->child(0));
    run.run_seconds(1.5);
    EXPECT_FALSE(AppController::IsGameOverFound);
}

TEST_F(GameOver, FullBoardGreysClearsOneToonPerStepAndShowsTheScores) {
    fill_board();
    platform::set_text(gm().newScoringText, "120");
    platform::set_text(gm().BestScoringText, "900");
    engine().prefs().set_text("GridTile3", "GridTile_c3_r7,2");
    engine().prefs().set_text("GridTile39", "GridTile_c4_r0,5");
    engine().prefs().set_int("SaveValue", 1);
    test_for(2);
    ASSERT_TRUE(AppController::IsGameOverFound);
    platform::set_text(gm().newScoringText, "500");  // earned after the test: not shown
    EXPECT_EQ(platform::text_of(gm().gOverNewScoringText), "120");
    EXPECT_EQ(platform::text_of(gm().gOverBestScoringText), "900");
    for (NodeRef t : gm().GridAllTilesList) {
        Node& toon = *t->child(0).get();
        EXPECT_TRUE(toon.sprite->grey);
        ASSERT_EQ(toon.child_count(), 1);  // its smoke copy
        EXPECT_TRUE(toon.child(0)->active_in_hierarchy());
        EXPECT_EQ(toon.child(0)->world_position(), toon.world_position());
    }
    EXPECT_FALSE(platform::active_in_hierarchy(gm().SelectToonSmokeEffect));
    run.run_seconds(1.5);  // clearing starts; one toon per wait of 0.02 s (two frames here)
    EXPECT_EQ(toons_on_board(), 40);
    run.run_frames(2);
    EXPECT_EQ(toons_on_board(), 39);
    EXPECT_EQ(at(0, 7), 0);  // the first tile of the list goes first
    run.run_frames(2 * 38);
    EXPECT_EQ(toons_on_board(), 1);
    EXPECT_FALSE(platform::active_in_hierarchy(gm().GameOverDialog));
    run.run_frames(2);
    EXPECT_EQ(toons_on_board(), 0);
    EXPECT_TRUE(platform::active_in_hierarchy(gm().GameOverDialog));
    EXPECT_FALSE(engine().prefs().has("GridTile3"));
    EXPECT_FALSE(engine().prefs().has("GridTile39"));
    EXPECT_EQ(engine().prefs().get_int("SaveValue"), 1);
}

TEST_F(GameOver, BoardWithAHoleIsClearedAndTheDialogShowsAllTheSame) {
    // The dialog is the player's only way on from a lost game, gap or not.
    fill_board();
    engine().remove(tile(1, 5)->child(0));
    engine().prefs().set_text("GridTile7", "GridTile_c2_r6,1");
    run.step();
    test_for(2);
    run.run_seconds(1.5 + 38 * 2 * kFrame);
    EXPECT_EQ(toons_on_board(), 1);
    EXPECT_FALSE(platform::active_in_hierarchy(gm().GameOverDialog));  // not before the last toon
    run.run_frames(3);
    EXPECT_EQ(toons_on_board(), 0);
    EXPECT_TRUE(platform::active_in_hierarchy(gm().GameOverDialog));
    EXPECT_FALSE(AppController::IsClickSeriveOn);
    EXPECT_FALSE(engine().prefs().has("GridTile7"));
}

}  // namespace
}  // namespace board_test
