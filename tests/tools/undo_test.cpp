// Undo: snapshots per shot, walking back shot by shot, the pop-up, the charge and the store,
// and the windows in which a shot is still being resolved.
#include "platform/prefs.h"
#include "play_fixture.h"

namespace {

struct Undo : PlayFixture {
    void with_undo_charges(int n) { engine().prefs().set_int("UndoUseValue", n); }
    // Presses undo and waits out its 0.3 s lock.
    void undo() {
        click("UndoButton");
        wait(0.35);
    }
    int toons_on_board() {
        int n = 0;
        for (NodeRef t : gm().GridAllTilesList) n += t->child_count();
        return n;
    }
};

}  // namespace

TEST_F(Undo, ThreeShotsAndThreeUndosGiveBackTheEmptyBoardWithTheFirstToonInTheHolder) {
    with_undo_charges(5);
    start_and_settle();
    // Three 2s into columns that are not neighbours: no merge, and the board's only low toon
    // keeps the next toon a 2.
    for (int c : {0, 2, 4}) {
        ASSERT_EQ(holder(), std::vector<int>{2});
        shoot(c);
        wait(1.0);
    }
    ASSERT_EQ(number_at(0, 7), 2);
    ASSERT_EQ(number_at(2, 7), 2);
    ASSERT_EQ(number_at(4, 7), 2);
    EXPECT_EQ(gm().TooneId.front(), "") << "the first snapshot is the empty board";
    EXPECT_EQ(gm().TooneId.back(), "0,0,");
    EXPECT_EQ(gm().TooneParentName.back(), "GridTile_c0_r7,GridTile_c2_r7,");
    EXPECT_EQ(gm().NewTooneReached.back(), "0");

    undo();
    EXPECT_EQ(number_at(4, 7), 0);
    EXPECT_EQ(number_at(2, 7), 2);
    EXPECT_EQ(holder(), std::vector<int>{2});
    undo();
    undo();
    EXPECT_EQ(toons_on_board(), 0);
    EXPECT_EQ(holder(), std::vector<int>{2});
    EXPECT_EQ(text(gm().UndoUsevalueText), "2");
    EXPECT_EQ(stored("UndoUseValue"), 2);

    // Nothing left to undo: the pop-up for 1.5 s, no charge used.
    click("UndoButton");
    EXPECT_TRUE(active(gm().noUndopopUp));
    wait(1.4);
    EXPECT_TRUE(active(gm().noUndopopUp));
    wait(0.15);
    EXPECT_FALSE(active(gm().noUndopopUp));
    EXPECT_EQ(stored("UndoUseValue"), 2);
    EXPECT_TRUE(AppController::IsClickSeriveOn);
}

TEST_F(Undo, TheLastChargeShowsZeroAndTheNextPressOpensTheStore) {
    with_undo_charges(1);
    engine().prefs().set_int("CashValue", 40);
    start_and_settle();
    shoot(1);
    wait(1.0);
    undo();
    EXPECT_EQ(text(gm().UndoUsevalueText), "0");
    EXPECT_EQ(number_at(1, 7), 0);
    sounds();
    click("UndoButton");
    EXPECT_TRUE(active(gm().RedeemStoreDB));
    ASSERT_EQ(UI_Controller::CurrenOpenDe.size(), 1u);
    EXPECT_EQ(UI_Controller::CurrenOpenDe.back(), gm().RedeemStoreDB);
    EXPECT_TRUE(UI_Controller::IsDialogeActive);
    EXPECT_FALSE(AppController::IsClickSeriveOn);
    EXPECT_EQ(text(gm().RedeemStoreCashTextValue), "40");
    const auto played = sounds();
    EXPECT_NE(std::find(played.begin(), played.end(), "RedeemDbSound"), played.end());
}

TEST_F(Undo, WithNoChargeTheStoreOpensEvenWhenThereIsNothingToUndo) {
    with_undo_charges(0);
    start_and_settle();
    click("UndoButton");
    EXPECT_TRUE(active(gm().RedeemStoreDB));
    EXPECT_FALSE(active(gm().noUndopopUp));
}

TEST_F(Undo, UndoAfterAChainRestoresTheBoardAndKeepsTheTrophies) {
    with_undo_charges(3);
    start_and_settle();
    place(0, 7, 0);
    place(1, 7, 3);
    run.step();
    shoot(0);  // the 2 lands under the 2: they merge into a 4, which moves up
    wait(3.0);
    ASSERT_EQ(number_at(0, 7), 4);
    ASSERT_EQ(number_at(0, 6), 0);
    const std::string score = text(gm().newScoringText);
    ASSERT_EQ(score, "2");
    undo();
    EXPECT_EQ(number_at(0, 7), 2);
    EXPECT_EQ(number_at(0, 6), 0);
    EXPECT_EQ(number_at(1, 7), 16);
    EXPECT_EQ(holder(), std::vector<int>{2});
    EXPECT_EQ(text(gm().newScoringText), score);
    EXPECT_EQ(stored("AllTrophiesInGame"), 2);
}

TEST_F(Undo, IsRefusedUntilTheShotHasComeToRestAndTheHolderIsRefilled) {
    // For every frame from the second shot's release to well after its refill: an undo there
    // either waits for the shot or takes back exactly that shot, and no tile or holder ever
    // holds two toons.
    for (int delay = 0; delay <= 70; delay += 2) {
        SCOPED_TRACE("undo " + std::to_string(delay) + " frames after the release");
        content::fresh_process();
        with_undo_charges(5);
        start_and_settle();
        shoot(1);
        wait(1.0);
        shoot(3);
        frames(delay);
        const size_t snapshots = gm().TooneId.size();
        const bool unresolved = holder().empty() || AppController::IsFatchingStop;
        click("UndoButton");
        const bool taken_back = gm().TooneId.size() < snapshots;
        if (unresolved) {
            EXPECT_FALSE(taken_back);
        }
        for (int f = 0; f < 150; ++f) {
            run.step();
            ASSERT_TRUE(board_sound()) << "frame " << f;
        }
        EXPECT_EQ(holder().size(), 1u);
        EXPECT_EQ(number_at(1, 7), 2);
        EXPECT_EQ(number_at(3, 7), taken_back ? 0 : 2);
        EXPECT_EQ(toons_on_board(), taken_back ? 1 : 2);
        if (taken_back) {
            EXPECT_EQ(holder(), std::vector<int>{2});
        }
        EXPECT_TRUE(AppController::IsClickSeriveOn);
    }
}

TEST_F(Undo, IsRefusedWhileABottomTileMergeIsStillBeingResolved) {
    // Column 0 full down to a bottom 2: the holder's 2 merges in the bottom tile at once.
    for (int delay = 0; delay <= 80; delay += 4) {
        SCOPED_TRACE("undo " + std::to_string(delay) + " frames after the release");
        content::fresh_process();
        with_undo_charges(5);
        start();
        for (int j = 1; j < 8; ++j) place(0, j, j % 2 ? 5 : 6);
        place(0, 0, 0);
        wait(0.3);
        shoot(0);
        frames(delay);
        const size_t snapshots = gm().TooneId.size();
        click("UndoButton");
        const bool taken_back = gm().TooneId.size() < snapshots;
        for (int f = 0; f < 200; ++f) {
            run.step();
            ASSERT_TRUE(board_sound()) << "frame " << f;
        }
        EXPECT_EQ(holder().size(), 1u);
        EXPECT_EQ(number_at(0, 0), taken_back ? 2 : 4);
        for (int j = 1; j < 8; ++j) EXPECT_EQ(id_at(0, j), j % 2 ? 5 : 6) << j;
        EXPECT_TRUE(AppController::IsClickSeriveOn);
        EXPECT_FALSE(AppController::IsFatchingStop);
    }
}

TEST_F(Undo, TheToonPutBackIntoTheHolderCannotBeTakenByTheMagicStick) {
    with_undo_charges(2);
    engine().prefs().set_int("MagicUseValue", 2);
    start_and_settle();
    shoot(1);
    wait(1.0);
    undo();
    place(3, 7, 4);  // something for the stick to be armed over
    run.step();
    NodeRef back = gm().TempToonTileHolder->child(0);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->collider && back->collider->enabled);
    click("MagicStickBtn");
    ASSERT_TRUE(AppController::IsMagicSericeOn);
    tap_at(gm().TempToonTileHolder);
    EXPECT_FALSE(AppController::IsTooneDestoryServiceOn);
    wait(4.0);
    EXPECT_EQ(holder(), std::vector<int>{2});
    EXPECT_EQ(stored("MagicUseValue"), 2);
}

TEST_F(Undo, IsRefusedWhileTheMagicStickIsArmedOrAMergeChainRuns) {
    with_undo_charges(3);
    engine().prefs().set_int("MagicUseValue", 1);
    start_and_settle();
    shoot(2);
    wait(1.0);
    click("MagicStickBtn");
    ASSERT_TRUE(AppController::IsMagicSericeOn);
    sounds();
    click("UndoButton");
    EXPECT_EQ(sounds(), std::vector<std::string>{"UIButtonClickSound"});
    EXPECT_EQ(gm().TooneId.size(), 1u);
    EXPECT_FALSE(gm().IsUndoPress);
    EXPECT_EQ(stored("UndoUseValue"), 3);
}

TEST_F(Undo, TheStoreAndThePopUpDoNotWaitForAShotStillInFlight) {
    // Only the rebuild waits for the shot: with no charge the store opens, with nothing
    // recorded yet the pop-up shows, as at any other moment.
    struct Case {
        int charges;
        bool store;
    };
    for (const Case c : {Case{0, true}, Case{3, false}}) {
        SCOPED_TRACE("charges " + std::to_string(c.charges));
        content::fresh_process();
        with_undo_charges(c.charges);
        start_and_settle();
        shoot(1);
        frames(5);
        ASSERT_TRUE(holder().empty()) << "the first shot is in flight";
        ASSERT_TRUE(gm().TooneId.empty());
        click("UndoButton");
        EXPECT_EQ(active(gm().RedeemStoreDB), c.store);
        EXPECT_EQ(active(gm().noUndopopUp), !c.store);
        EXPECT_FALSE(gm().IsUndoPress);
        if (c.store) click("RedeemCloseButton");
        for (int f = 0; f < 120; ++f) {
            run.step();
            ASSERT_TRUE(board_sound()) << "frame " << f;
        }
        EXPECT_EQ(number_at(1, 7), 2) << "the shot lands as usual";
        EXPECT_EQ(holder().size(), 1u);
        EXPECT_EQ(stored("UndoUseValue"), c.charges);
        EXPECT_TRUE(AppController::IsClickSeriveOn);
    }
}
