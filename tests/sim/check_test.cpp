// The game's rules as `toon-merge sim --rules` and the monkey check them: the rules of the
// board and the player's numbers on a scene put into a broken state by hand, and the
// still-board rule on scripts, which must catch a board that takes no shot and stay quiet
// while a dialog, a chain or the armed magic stick keeps shots off.
#include <gtest/gtest.h>

#include <sstream>

#include "app/sim/sim.h"
#include "app/watch/probes.h"
#include "app/watch/watch.h"
#include "board/game_manager.h"
#include "board/toon.h"
#include "content/scenes.h"
#include "platform/backends/headless/headless.h"
#include "platform/prefs.h"
#include "platform/scenes.h"

namespace {

using platform::engine;
using platform::NodeRef;

// ---------------------------------------------------------------- board and numbers

struct Corruption {
    const char* name;
    void (*apply)(GameManager& gm);
    const char* message;  // part of the broken rule
};

NodeRef tile(GameManager& gm, int column, int index) {
    return gm.GridAll_Colunmlist[static_cast<size_t>(column)]->child(index);
}

class BrokenState : public ::testing::TestWithParam<Corruption> {};

TEST_P(BrokenState, IsNamedByItsRule) {
    content::set_board_shape({5, 8});
    content::fresh_process();
    engine().scenes().load_now(content::kPlayScene);
    platform::Headless run;
    run.run_seconds(0.5);
    GameManager* gm = app::probes::board();
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(app::watch::broken_board_rule(*gm), "");
    ASSERT_EQ(app::watch::broken_number_rule(gm), "");
    ASSERT_EQ(app::watch::broken_store_rule(), "");
    GetParam().apply(*gm);
    const std::string broken = app::watch::broken_board_rule(*gm) + app::watch::broken_number_rule(gm);
    EXPECT_NE(broken.find(GetParam().message), std::string::npos) << broken;
    app::watch::Watch watch;
    EXPECT_NE(watch.after_frame().find(GetParam().message), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenState,
    ::testing::Values(
        Corruption{"TwoToonsInATile",
                   [](GameManager& gm) {
                       create_toon(gm, 1, tile(gm, 2, 7));
                       create_toon(gm, 3, tile(gm, 2, 7));
                   },
                   "grid tile GridTile_c2_r7 holds 2 children"},
        Corruption{"TwoToonsInTheHolder", [](GameManager& gm) { create_toon(gm, 2, gm.TempToonTileHolder); },
                   "the holder holds 2 children"},
        Corruption{"NumberOfAnotherKind",
                   [](GameManager& gm) { toon_of(create_toon(gm, 4, tile(gm, 0, 7)))->ToonTile_Number = 64; },
                   "grid tile GridTile_c0_r7 holds a toon of id 4 numbered 64"},
        Corruption{"PictureOfAnotherKind",
                   [](GameManager& gm) { create_toon(gm, 4, tile(gm, 1, 7))->sprite->picture = "toon/5"; },
                   "showing the picture 'toon/5'"},
        Corruption{"IdPastTheCatalogue",
                   [](GameManager& gm) { toon_of(gm.TempToonTileHolder->child(0))->ToonTileId = 99; },
                   "the holder holds a toon of id 99, outside the catalogue"},
        Corruption{"NegativeScore", [](GameManager& gm) { gm.TotalInGameTrophy = -1; }, "the game score is -1"},
        Corruption{"NegativeBalance", [](GameManager& gm) { gm.AllTrophiesInGame = -2; }, "the trophy balance is -2"},
        Corruption{"NegativeCashShown", [](GameManager& gm) { platform::set_text(gm.CashValueText, "-5"); },
                   "CashValueText shows -5"},
        Corruption{"NegativeStoredCharges", [](GameManager&) { engine().prefs().set_int("MagicUseValue", -1); },
                   "the stored MagicUseValue is -1"}),
    [](const ::testing::TestParamInfo<Corruption>& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------- the still-board rule

// A full board whose bottoms are 4, 8, 16, 32, 64 (no merges between neighbours).
std::string full_board() {
    std::string s;
    for (int c = 0; c < 5; ++c)
        for (int j = 0; j < 8; ++j)
            s += "place " + std::to_string(c) + " " + std::to_string(j) + " " + std::to_string(4 << ((c + j) % 8)) +
                 "\n";
    return s;
}

struct Still {
    const char* name;
    std::string script;
    int code;
    const char* message;  // part of the error, "" for none
};

class StillBoard : public ::testing::TestWithParam<Still> {};

TEST_P(StillBoard, AlarmsOnlyWhenNoShotCanStart) {
    std::string error;
    auto options = app::sim::parse_options({"--scene", "GAMEPLAY", "--rules", "-"}, error);
    ASSERT_TRUE(options) << error;
    options->prefs_file.reset();
    std::istringstream script(GetParam().script);
    std::ostringstream out, err;
    EXPECT_EQ(app::sim::run(*options, script, out, err), GetParam().code) << err.str();
    if (*GetParam().message) EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
    else EXPECT_EQ(err.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StillBoard,
    ::testing::Values(
        // The board filled after the holder toon's game-over test: the game never ends it.
        Still{"FullBoardTheGameMissed", "wait 2\n" + full_board() + "holder-toon 2\nwait 6\n", 3,
              "line 43: wait: after frame 421 (7.017 s): the board has been still for 5 s with no dialog on screen"},
        Still{"FullBoardThatTakesTheHolderToon", "wait 2\n" + full_board() + "holder-toon 4\nwait 8\n", 0, ""},
        Still{"IdleFreshBoard", "wait 12\n", 0, ""}, Still{"LostGameShowsItsDialog", full_board() + "wait 12\n", 0, ""},
        Still{"StoreOpenThenClosed", "wait 0.3\nclick StoreButton\nwait 8\nclick RedeemCloseButton\nwait 8\n", 0, ""},
        Still{"BackKeyDialogThenResume", "wait 0.3\nkey back\nwait 8\nclick ResumeButton\nwait 8\n", 0, ""},
        Still{"MagicStickArmedThenDisarmed",
              "wait 0.3\nshoot 2\nwait 1\nclick MagicStickBtn\nwait 8\nclick MagicStickBtn\nwait 8\n", 0, ""},
        Still{"GreatJobWaitingForItsClaim",
              "wait 0.3\nplace 2 7 256\nholder-toon 256\nshoot 2\nwait 10\nclick ClaimButton\nwait 8\n", 0, ""}),
    [](const ::testing::TestParamInfo<Still>& c) { return std::string(c.param.name); });

}  // namespace

// A run whose dumps nobody reads (the monkey's) keeps no sound and no log line for them; the
// same run with dumps shows them.
TEST(RunWithoutDumps, KeepsNoSoundOrLogLineForThem) {
    for (bool dumps : {true, false}) {
        app::sim::Options options;
        options.scene = "GAMEPLAY";
        options.dumps = dumps;
        std::istringstream script("wait 0.5\nshoot 2\nwait 1\npause\nresume\ndump\n");
        std::ostringstream out, err;
        ASSERT_EQ(app::sim::run(options, script, out, err), 0) << err.str();
        const bool heard = out.str().find("\"sounds\":[]") == std::string::npos;
        const bool logged = out.str().find("\"log\":[]") == std::string::npos;
        EXPECT_EQ(heard, dumps) << out.str();
        EXPECT_EQ(logged, dumps) << out.str();
    }
}
