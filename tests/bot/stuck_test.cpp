// The bot's verdict of a stuck game: a still board that takes no shot for 30 s is stuck; a
// board whose toons keep changing (a long chain) is not, however long no shot is taken.
#include <gtest/gtest.h>

#include "app/bot/bot.h"
#include "app/watch/probes.h"
#include "board/game_manager.h"
#include "board/toon.h"
#include "content/scenes.h"
#include "game_state/switches.h"
#include "platform/backends/headless/headless.h"
#include "platform/scenes.h"

namespace {

using app::bot::StuckWatch;
using platform::engine;

struct Stuck : ::testing::Test {
    platform::Headless run;
    GameManager* gm = nullptr;
    void SetUp() override {
        content::fresh_process();
        content::set_board_shape({5, 8});
        engine().scenes().load_now(content::kPlayScene);
        run.run_seconds(0.5);
        gm = app::probes::board();
        ASSERT_NE(gm, nullptr);
        AppController::IsFatchingStop = true;  // shots shut, as during a chain
    }
    // Runs `seconds` of frames; true when the watch calls the game stuck in one of them.
    bool stuck_within(StuckWatch& watch, double seconds) {
        const double end = engine().time() + seconds;
        while (engine().time() < end) {
            run.step();
            if (watch.stuck(*gm, engine().time())) return true;
        }
        return false;
    }
};

TEST_F(Stuck, AStillBoardIsStuckAfterThirtySeconds) {
    StuckWatch watch;
    watch.moved(*gm, engine().time());
    EXPECT_FALSE(stuck_within(watch, 29.9));
    EXPECT_TRUE(stuck_within(watch, 0.2));
}

TEST_F(Stuck, ABoardThatKeepsChangingIsNot) {
    StuckWatch watch;
    watch.moved(*gm, engine().time());
    // A toon comes every 20 s, in the next tile from the top: for three minutes no shot.
    for (int k = 0; k < 9; ++k) {
        EXPECT_FALSE(stuck_within(watch, 20)) << k;
        create_toon(*gm, k % 3, gm->GridAllTilesList[static_cast<size_t>(k)]);
    }
    // Then nothing changes any more: stuck within one more watch.
    EXPECT_TRUE(stuck_within(watch, 2 * StuckWatch::kStuckSeconds + 1));
}

}  // namespace
