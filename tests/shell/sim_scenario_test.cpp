// The shell through the simulator, on the real scenes: consent and loading, the back key in
// play, the game-over interstitials, the rate prompt, the volumes and screen adaptation, and
// the simulator's shell options and commands.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/sim/sim.h"
#include "content/scenes.h"

namespace {

// Runs short text scripts through the simulator inside the test process and checks its exit code,
// its error text and the JSON it dumps. simulate() parses the options, feeds the script in as a
// stream and splits the output by line, so dumps[i] belongs to the script's i-th dump command.
// Scripts move time on themselves, in frames of 1/60 s, so the frame counts and waits are part of
// what is tested. The checks look for pieces of raw JSON text and therefore depend on the order
// and number format of the dump.
struct SimResult {
    int exit_code = 0;
    std::vector<std::string> dumps;
    std::string errors;
};

SimResult simulate(const std::string& script, std::vector<std::string> args = {}) {
    SimResult r;
    // The script argument, placed after the caller's options; the text itself reaches run()
    // through the stream below.
    args.push_back("-");
    std::string error;
    std::optional<app::sim::Options> options = app::sim::parse_options(args, error);
    if (!options) {
        // Options that do not parse end here with code 2 and the parser's message, before anything
        // runs. Tests read errors the same way for both kinds of failure.
        r.exit_code = 2;
        r.errors = error;
        return r;
    }
    std::istringstream in(script);
    std::ostringstream out, err;
    r.exit_code = app::sim::run(*options, in, out, err);
    r.errors = err.str();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) r.dumps.push_back(line);
    // The board shape is process-wide and outlasts a run, so without this a "--board 1x1" test
    // would leave its single tile to the tests after it.
    content::set_board_shape({});
    return r;
}

// The dump holds this piece of JSON text as written (keys in their order, no spaces).
#define EXPECT_DUMP_HAS(dump, fragment) EXPECT_NE((dump).find(fragment), std::string::npos) << (dump)

TEST(ShellScenario, FirstRunConsentThenTheMenuThreeSecondsLater) {
    // The three seconds count from the click, not from the start: after 1 + 179 frames the splash
    // is still up, and the 180th frame after the click brings the menu.
    SimResult r = simulate(
        "frames 1\n"
        "dump\n"
        "click DeclineButton\n"
        "frames 179\n"
        "dump\n"
        "frames 1\n"  // 180 frames of 1/60 s: 3.0 seconds
        "dump\n");
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_DUMP_HAS(r.dumps[0], R"("scene":"Splash")");
    EXPECT_DUMP_HAS(r.dumps[0], R"("PrivacyPolicyPanel":true,"Loading":false)");
    EXPECT_DUMP_HAS(r.dumps[1], R"("scene":"Splash")");
    EXPECT_DUMP_HAS(r.dumps[1], R"("PrivacyPolicyPanel":false,"Loading":true)");
    // The closing brace makes this the whole store: declining saves these two values and no
    // others. Later scripts set FirstTime to 1 by hand to get past the question.
    EXPECT_DUMP_HAS(r.dumps[1], R"("prefs":{"Consent":"1","FirstTime":1})");
    EXPECT_DUMP_HAS(r.dumps[2], R"("scene":"MainMenu")");
}

TEST(ShellScenario, BackKeyInPlayOpensAndClosesTheBackKeyDialog) {
    SimResult r = simulate(
        "frames 2\n"
        "key back\n"
        "frames 1\n"
        "dump\n"
        "key back\n"
        "frames 1\n"
        "dump\n",
        {"--scene", "GAMEPLAY"});
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    // The first press has three effects: the dialog shows, its name enters dialogStack and
    // IsClickSeriveOn goes off. The second press must undo all three without leaving the scene.
    EXPECT_DUMP_HAS(r.dumps[0], R"("CurrentGameLostDb":true)");
    EXPECT_DUMP_HAS(r.dumps[0], R"("dialogStack":["CurrentGameLostDb"])");
    EXPECT_DUMP_HAS(r.dumps[0], R"("IsClickSeriveOn":false)");
    EXPECT_DUMP_HAS(r.dumps[1], R"("CurrentGameLostDb":false)");
    EXPECT_DUMP_HAS(r.dumps[1], R"("dialogStack":[])");
    EXPECT_DUMP_HAS(r.dumps[1], R"("IsClickSeriveOn":true)");
    EXPECT_DUMP_HAS(r.dumps[1], R"("scene":"GAMEPLAY")");
}

TEST(ShellScenario, AGameOverAsksForAnInterstitialAndTheMenuOneMore) {
    // One grid tile, full with a toon the holder's smallest toon cannot merge with.
    SimResult r = simulate(
        "set-int FirstTime 1\n"
        "frames 1\n"  // the splash starts the ad service
        "scene GAMEPLAY\n"
        "frames 2\n"
        "place 0 0 1024\n"
        "wait 2\n"
        "dump\n"
        "wait 2\n"
        "dump\n"
        "key back\n"  // closes the interstitial, shown for more than a second
        "frames 1\n"
        "click GameOverHomeButton\n"
        "frames 2\n"
        "dump\n",
        {"--board", "1x1"});
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_DUMP_HAS(r.dumps[0], R"("interstitialRequests":0)");
    EXPECT_DUMP_HAS(r.dumps[1], R"("GameOverDialog":true)");
    EXPECT_DUMP_HAS(r.dumps[1], R"("interstitialRequests":1,"interstitialsShown":1)");
    EXPECT_DUMP_HAS(r.dumps[1], R"("showing":"interstitial")");
    EXPECT_DUMP_HAS(r.dumps[2], R"("scene":"MainMenu")");
    // The count is cumulative: one request from the game over and one from the return to the menu.
    EXPECT_DUMP_HAS(r.dumps[2], R"("interstitialRequests":2)");
    EXPECT_DUMP_HAS(r.dumps[2], R"("chartBoostMainMenu":false)");
}

TEST(ShellScenario, RatePromptAfterThreePlayStartsAndTheBackKeyClosesIt) {
    // The interstitial takes the first back press although the prompt is already on dialogStack,
    // so closing the prompt needs a second one. The 1.1 s wait comes first because the
    // interstitial has to be up for more than a second before the key closes it.
    SimResult r = simulate(
        "set-int FirstTime 1\n"
        "wait 3.1\n"  // the splash, then the menu
        "scene GAMEPLAY\n"
        "frames 2\n"
        "scene GAMEPLAY\n"
        "frames 2\n"
        "scene GAMEPLAY\n"
        "frames 2\n"
        "scene MainMenu\n"
        "frames 2\n"
        "dump\n"
        "wait 1.1\n"
        "key back\n"  // the interstitial of the return from play
        "frames 1\n"
        "key back\n"  // the prompt
        "frames 1\n"
        "dump\n");
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_DUMP_HAS(r.dumps[0], R"("RateUsDialoge":true)");
    EXPECT_DUMP_HAS(r.dumps[0], R"("dialogStack":["RateUsDialoge"])");
    // Already back at 0 after three play starts, so the count begins anew once the prompt is
    // shown, not when it is closed.
    EXPECT_DUMP_HAS(r.dumps[0], R"("RateCountervalue":0)");
    EXPECT_DUMP_HAS(r.dumps[0], R"("sounds":["RateDbSound"])");
    EXPECT_DUMP_HAS(r.dumps[1], R"("RateUsDialoge":false)");
    EXPECT_DUMP_HAS(r.dumps[1], R"("dialogStack":[])");
    EXPECT_DUMP_HAS(r.dumps[1], R"("scene":"MainMenu")");
}

TEST(ShellScenario, VolumesSlidersAndTheCapInTheDump) {
    // The 1.1 s wait lets the menu's entrance animation end, since its buttons cannot be clicked
    // before that.
    SimResult r = simulate(
        "set-int FirstTime 1\n"
        "frames 2\n"
        "wait 1.1\n"
        "click SettingsButton\n"
        "slide SoundSlider 0.5\n"
        "dump\n"
        "click SettingsCloseButton\n"
        "wait 0.5\n"
        "click PlayButton\n"
        "frames 2\n"
        "dump\n",
        {"--scene", "MainMenu"});
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_DUMP_HAS(r.dumps[0],
                    R"("volumes":{"Musicvalue":1,"Soundvalue1":0.5,"sources":{"MusicHolder":1,"SoundEffects":0.5}})");
    EXPECT_DUMP_HAS(r.dumps[0], R"("SettingsDialog":true)");
    // Music drops from 1 on the menu to the cap of 0.2 in play, printed as the nearest float with
    // nine digits. The sound volume of 0.5 carries over unchanged.
    EXPECT_DUMP_HAS(r.dumps[1], R"("Musicvalue":0.200000003)");
    EXPECT_DUMP_HAS(r.dumps[1], R"("BackgroundMusic":0.200000003)");
    EXPECT_DUMP_HAS(r.dumps[1], R"("greadJobDBmusic":0.5)");
}

TEST(ShellScenario, ScreenOptionDrivesMatchAndCameraSize) {
    // The size is null where only the match is checked. 1080x1728 (key 0.62) runs in both scenes
    // because only the play table lists it: match 1 in play, the authored 0.5 on the menu.
    struct Case {
        const char* screen;
        const char* scene;
        const char* match;
        const char* size;
    };
    for (Case c : {Case{"1080x2400", "GAMEPLAY", R"("match":0)", R"("orthoSize":8)"},
                   Case{"1080x2160", "GAMEPLAY", R"("match":0)", R"("orthoSize":7.4000001)"},
                   Case{"1080x2340", "MainMenu", R"("match":0)", nullptr},
                   Case{"1080x1728", "GAMEPLAY", R"("match":1)", nullptr},
                   Case{"1080x1728", "MainMenu", R"("match":0.5)", nullptr}}) {
        SimResult r = simulate("frames 1\ndump\n", {"--scene", c.scene, "--screen", c.screen});
        ASSERT_EQ(r.exit_code, 0) << r.errors;
        ASSERT_EQ(r.dumps.size(), 1u);
        EXPECT_DUMP_HAS(r.dumps[0], c.match) << c.screen << " " << c.scene;
        if (c.size) {
            EXPECT_DUMP_HAS(r.dumps[0], c.size) << c.screen;
        }
    }
}

TEST(ShellScenario, ShellOptionsAndCommandsRejectBadInput) {
    for (const char* screen : {"1080", "0x1920", "1080x", "wide", "1080x-5"}) {
        SimResult r = simulate("dump\n", {"--screen", screen});
        EXPECT_NE(r.exit_code, 0) << screen;
        EXPECT_NE(r.errors.find("--screen"), std::string::npos) << r.errors;
    }
    // The command is well formed, but the run is still on the splash, where there is no such
    // slider to move. It fails while running, with code 1 and the script line counted from 1.
    SimResult no_slider = simulate("frames 1\nslide MusicSlider 0.5\n");
    EXPECT_EQ(no_slider.exit_code, 1);
    EXPECT_NE(no_slider.errors.find("line 2"), std::string::npos) << no_slider.errors;
    EXPECT_NE(no_slider.errors.find("MusicSlider"), std::string::npos) << no_slider.errors;

    SimResult bad_value = simulate("frames 1\nslide MusicSlider loud\n");
    EXPECT_EQ(bad_value.exit_code, 1);
    EXPECT_NE(bad_value.errors.find("line 2"), std::string::npos) << bad_value.errors;

    // No frame runs before this dump, so the start scene must be loaded by the time the first
    // command is read; without --scene it is the splash.
    SimResult defaults = simulate("dump\n");
    ASSERT_EQ(defaults.exit_code, 0) << defaults.errors;
    EXPECT_DUMP_HAS(defaults.dumps[0], R"("scene":"Splash")");
}

}  // namespace
