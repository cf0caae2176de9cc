// Whatever the player does with shots, the holder, undo, the magic stick, the store and the
// great-job dialog: once the board is still and no dialog is open, the game either takes a
// shot or is over, and no tile or holder ever holds two toons.
#include <random>

#include "board/column.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "play_fixture.h"

namespace {

// Plays the game at random on the headless clock and asserts on the state it comes to. play
// reseeds the generator and runs rounds; in each, random_action takes twelve actions and appends
// them to a trace, then settle_and_check runs the board out and tests it, printing that trace on
// failure. Frames that go through step_checked also test board_sound, so two toons on one tile are
// reported with the frame in which they met. The generator is the shared state: the same seed and
// shape replay the same choices.
struct NoDeadEnd : PlayFixture {
    std::mt19937 rng;
    // The distribution includes both ends, hence n - 1: pick(12) gives 0 to 11. n must be at least
    // 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // A failed assert returns from this helper alone and its callers carry on, which is why play
    // asks HasFatalFailure after each round.
    void step_checked(int frames_to_run) {
        for (int f = 0; f < frames_to_run; ++f) {
            run.step();
            ASSERT_TRUE(board_sound()) << "after frame " << engine().frame_count();
        }
    }
    // Adding 0.5 rounds to the nearest frame: 2.5 s is 150 frames.
    void wait_checked(double seconds) { step_checked(static_cast<int>(seconds * 60 + 0.5)); }
    bool click_if_active(const std::string& name) {
        NodeRef b = engine().find(name);
        if (!b) return false;
        engine().input().click_button(b);
        return true;
    }

    void random_action(std::string& trace) {
        // Four of the twelve values shoot, so a third of the actions are shots; the other kinds
        // get one value each, the wait taking 11.
        switch (pick(12)) {
            case 0:
            case 1:
            case 2:
            case 3: {
                const int c = pick(columns());
                trace += " shoot" + std::to_string(c);
                shoot(c);
                break;
            }
            case 4:
                trace += " holder";
                tap_at(gm().TempToonTileHolder);
                break;
            case 5:
                trace += " undo";
                click_if_active("UndoButton");
                break;
            case 6:
                trace += " magic";
                click_if_active("MagicStickBtn");
                break;
            case 7: {
                const int c = pick(columns()), j = pick(rows());
                trace += " tap" + std::to_string(c) + std::to_string(j);
                tap_toon(c, j);
                break;
            }
            case 8:
                trace += " store";
                if (click_if_active("StoreButton")) {
                    click_if_active(pick(2) ? "BuyUndoButton" : "RedeemButton");
                    // Half the time the store is not closed here, so later actions meet an open
                    // dialog; settle_and_check closes what is left.
                    if (pick(2)) click_if_active("RedeemCloseButton");
                }
                break;
            case 9:
                trace += " claim";
                click_if_active("ClaimButton");
                break;
            case 10:
                trace += " pause";
                engine().pause(true);
                engine().pause(false);
                break;
            default: {
                const int n = 1 + pick(50);
                // At most 50 frames, less than a second, so the next action often falls while a
                // toon is in flight or a chain is running.
                trace += " wait" + std::to_string(n);
                step_checked(n);
            }
        }
        run.step();
    }
    // Lets everything run out, closing what the player would close, then checks the state.
    void settle_and_check(const std::string& trace) {
        // A long chain runs a link per 1.3 s or so: wait until a whole round changes nothing.
        auto before = board();
        // The cap of 200 rounds, 500 s of game time, ends the loop even if the board never rests;
        // the checks below then judge what is left.
        for (int round = 0; round < 200; ++round) {
            wait_checked(2.5);
            bool closed = click_if_active("ClaimButton");
            // The click stands left of the ||, so it is made even when the claim button was
            // already clicked.
            closed = click_if_active("RedeemCloseButton") || closed;
            platform::Node* b = gm().MagicStickBtn.get();
            // A shining button with no destruction under way means the stick is armed without a
            // target. Left so, it would hold IsMagicSericeOn and fail the check below.
            if (b && b->sprite && b->sprite->shine && !AppController::IsTooneDestoryServiceOn) {
                click_if_active("MagicStickBtn");  // disarm
                closed = true;
            }
            const auto now = board();
            if (!closed && now == before && !AppController::IsFatchingStop && !AppController::IsTooneDestoryServiceOn)
                break;
            before = now;
        }
        // Nothing is closed during this last wait, so a dialog that opens late fails the asserts
        // that follow.
        wait_checked(2.5);
        ASSERT_FALSE(active(gm().GreatJobTargetShowDB)) << trace;
        ASSERT_FALSE(active(gm().RedeemStoreDB)) << trace;
        ASSERT_TRUE(UI_Controller::CurrenOpenDe.empty()) << trace;
        // A finished game owes no shot, so the checks for a playable board are left out.
        if (AppController::IsGameOverFound) return;
        EXPECT_TRUE(AppController::IsClickSeriveOn) << trace;
        EXPECT_FALSE(AppController::IsMagicSericeOn) << trace;
        EXPECT_FALSE(AppController::IsTooneDestoryServiceOn) << trace;
        EXPECT_FALSE(AppController::IsFatchingStop) << trace;
        EXPECT_TRUE(columns_on()) << trace;
        ASSERT_EQ(holder().size(), 1u) << trace;
        bool somewhere = false;
        for (NodeRef column : gm().GridAll_Colunmlist)
            somewhere = somewhere || column->get_script<ClickGridColum>()->GetDestinationTile();
        EXPECT_TRUE(somewhere) << "no column takes the holder toon, yet the game is not over:" << trace;
    }

    // Rounds of a dozen random actions, each followed by the check; a game that ends starts a
    // new play scene.
    void play(unsigned seed, content::BoardShape shape, int rounds) {
        rng.seed(seed);
        content::set_board_shape(shape);
        content::fresh_process();
        // 120 rounds of 12 actions are 1440 at most, so undos and sticks do not run out midway.
        engine().prefs().set_int("UndoUseValue", 100000);
        engine().prefs().set_int("MagicUseValue", 100000);
        engine().prefs().set_int("CashValue", 100000);
        start_and_settle();
        int games = 1;
        for (int round = 0; round < rounds; ++round) {
            std::string trace = "seed " + std::to_string(seed) + ", board " + std::to_string(shape.columns) + "x" +
                                std::to_string(shape.rows) + ", game " + std::to_string(games) + ":";
            for (int a = 0; a < 12; ++a) random_action(trace);
            settle_and_check(trace);
            if (HasFatalFailure()) return;
            // Without a game over the next round plays on with the same board, which lets it fill
            // up.
            if (AppController::IsGameOverFound) {
                ++games;
                engine().scenes().load_now(content::kPlayScene);
                run.step();
                wait_checked(0.3);
            }
        }
    }
};

}  // namespace

TEST_F(NoDeadEnd, RandomPlayNeverEndsInABoardThatTakesNoShotWithoutGameOver) {
    const content::BoardShape shapes[] = {{5, 8}, {3, 3}, {2, 2}};
    for (const unsigned seed : {1u, 2u, 3u}) {
        for (const content::BoardShape shape : shapes) {
            play(seed, shape, 120);
            if (HasFatalFailure()) return;
        }
    }
}
