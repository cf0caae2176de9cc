// Scene flow: the splash with the consent question, the main menu's entrance and rate
// prompt, the back key, and the dialog stack.
#include <climits>

#include "board/game_manager.h"
#include "board/toon.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/timers.h"
#include "shell/main_menu.h"
#include "shell/splash.h"
#include "shell_fixture.h"

using namespace shell_test;

namespace {

// ---------------------------------------------------------------- splash

struct ConsentCase {
    const char* button;
    // The expected stored text counts refusal: agreeing leaves "0" and declining leaves "1".
    const char* consent;
    bool non_personalised;
};

// Each case gets its own run of the ShellTest fixture, so the second answer is not given in a
// process state that the first one left behind.
class FirstRunConsent : public ShellTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(FirstRunConsent, AnswerIsStoredAndTheMenuFollowsThreeSecondsLater) {
    e().scenes().load_now(content::kSplashScene);
    run.step();
    EXPECT_TRUE(shown("PrivacyPolicyPanel"));
    EXPECT_FALSE(shown("Loading"));
    run.run_seconds(10);  // the splash waits for an answer
    EXPECT_EQ(scene(), content::kSplashScene);
    EXPECT_FALSE(e().ads().initialized());

    // The clock is read right before the click and no frame runs in between, so the three seconds
    // are measured from the answer itself and not from the start of the scene, which is already
    // more than ten seconds old.
    const double answered_at = e().time();
    e().input().click_button(find(GetParam().button));
    EXPECT_EQ(prefs().get_text("Consent"), GetParam().consent);
    EXPECT_EQ(prefs().get_int("FirstTime"), 1);
    EXPECT_FALSE(shown("PrivacyPolicyPanel"));
    EXPECT_TRUE(shown("Loading"));
    EXPECT_TRUE(e().ads().initialized());

    // 3.0 seconds after the answer: 180 frames of 1/60 s.
    run.run_frames(179);
    // After 179 frames only about 2.983 s have passed. Checking on both sides of the change
    // catches a load that comes a frame early as well as one that comes a frame late.
    EXPECT_EQ(scene(), content::kSplashScene);
    run.step();
    EXPECT_EQ(scene(), content::kMainMenuScene);
    EXPECT_NEAR(e().time() - answered_at, 3.0, 1e-6);

    // The service built its requests with the answer.
    run.run_seconds(1.5);
    // The overlay is read only after the menu has been loaded again with this flag set, and two
    // frames are run so that the load and the request can take place first.
    AppController::chartBoostMainMenu = true;
    e().scenes().load(content::kMainMenuScene);
    run.run_frames(2);
    EXPECT_EQ(e().ads().overlay().non_personalised, GetParam().non_personalised);
}

// The button's name becomes the suffix of the test's name. GoogleTest accepts only letters, digits
// and underscores there, and each suffix must be unique, so a new case needs a button of its own.
INSTANTIATE_TEST_SUITE_P(AgreeAndDecline, FirstRunConsent,
                         ::testing::Values(ConsentCase{"AgreeButton", "0", false},
                                           ConsentCase{"DeclineButton", "1", true}),
                         [](const ::testing::TestParamInfo<ConsentCase>& c) { return std::string(c.param.button); });

TEST_F(ShellTest, LaterRunsSkipTheQuestionAndLoadFromTheFirstFrame) {
    // Both values have to be stored before the scene loads, because the splash decides in its
    // first frame whether to ask.
    prefs().set_int("FirstTime", 1);
    prefs().set_text("Consent", "1");
    e().scenes().load_now(content::kSplashScene);
    EXPECT_FALSE(shown("PrivacyPolicyPanel"));  // inactive as authored
    run.step();                                 // the first frame: start of the splash
    EXPECT_FALSE(shown("PrivacyPolicyPanel"));
    EXPECT_TRUE(shown("Loading"));
    EXPECT_TRUE(e().ads().initialized());
    // The delay counts from the first frame, which has already run: 1 + 179 frames are still on
    // the splash and the 181st, three seconds after the first, brings the menu.
    run.run_frames(179);
    EXPECT_EQ(scene(), content::kSplashScene);
    run.step();
    EXPECT_EQ(scene(), content::kMainMenuScene);
    EXPECT_EQ(prefs().get_text("Consent"), "1");  // not asked, not rewritten
}

TEST_F(ShellTest, PrivacyLinkOpensTheAuthoredAddress) {
    e().scenes().load_now(content::kSplashScene);
    run.step();
    click("PrivacyButton");
    ASSERT_EQ(e().opened_addresses.size(), 1u);
    // Searching backwards from position 0 can match only at the start of the text, so a result of
    // 0 means that the address begins with this prefix. Otherwise the result is npos.
    EXPECT_EQ(e().opened_addresses[0].rfind("https://", 0), 0u);
    EXPECT_EQ(scene(), content::kSplashScene);
    EXPECT_TRUE(shown("PrivacyPolicyPanel"));
}

TEST_F(ShellTest, BackKeyOnTheSplashQuits) {
    e().scenes().load_now(content::kSplashScene);
    run.step();
    back_key();
    EXPECT_TRUE(e().quit_requested());
}

TEST_F(ShellTest, SplashScriptGoesToTheMenuAtOnce) {
    e().scenes().load_now(content::kSplashScene);  // waits for a consent answer
    // The splash itself stays put without an answer, so a menu after a single frame can only be
    // the work of this added script.
    NodeRef n = e().create("MinimalSplash");
    n->add_script<SplashScript>();
    run.step();
    EXPECT_EQ(scene(), content::kMainMenuScene);
}

// ---------------------------------------------------------------- consent again (mended)

TEST_F(ShellTest, SettingsOfferTheConsentQuestionAgainAndAnAnswerRewritesOnlyConsent) {
    start_at_main_menu();
    // Starting from "0" makes the decline visible as a change to "1", and the agreement further
    // down as a change back.
    prefs().set_text("Consent", "0");
    wait_for_menu_buttons();
    click("SettingsButton");
    click("ConsentButton");
    ASSERT_TRUE(shown("ConsentPanel"));
    const auto stack_before = stack_names();
    // Comparing the number of keys before and after shows that the answer adds no entry, for
    // example a FirstTime that was not there.
    const auto keys_before = prefs().all().size();

    click("ConsentDeclineButton");
    EXPECT_EQ(prefs().get_text("Consent"), "1");
    EXPECT_FALSE(shown("ConsentPanel"));
    EXPECT_TRUE(shown("SettingsDialog"));  // the flow stays where it was
    EXPECT_EQ(stack_names(), stack_before);
    EXPECT_EQ(prefs().all().size(), keys_before);
    // Four seconds outlast the three-second delay of the splash, so a menu load queued by the
    // answer would have come due within this wait.
    run.run_seconds(4);
    EXPECT_EQ(scene(), content::kMainMenuScene);  // no second load

    // The settings dialog is still open, so the question can be asked again from it without going
    // through the settings button.
    click("ConsentButton");
    click("ConsentAgreeButton");
    EXPECT_EQ(prefs().get_text("Consent"), "0");
}

// ---------------------------------------------------------------- main menu entrance

TEST_F(ShellTest, EntranceShowsTheButtonsOnceThenLaterVisitsShowThemAtOnce) {
    start_at_main_menu();
    EXPECT_FALSE(shown("PlayButton"));
    // The flag is static and outlives the scene. It is still false while the entrance plays and
    // turns true once the buttons are there.
    EXPECT_FALSE(Cartone::IsfirstTimeCome);
    wait_for_menu_buttons();
    for (const char* b : {"PlayButton", "SettingsButton", "RateButton"}) EXPECT_TRUE(shown(b)) << b;
    EXPECT_TRUE(Cartone::IsfirstTimeCome);

    // This is the second visit in the same process. The flag is now true, so the buttons are
    // expected without waiting and the entrance animator is expected to be off.
    load(content::kMainMenuScene);
    for (const char* b : {"PlayButton", "SettingsButton", "RateButton"}) EXPECT_TRUE(shown(b)) << b;
    EXPECT_FALSE(find("Cartone")->animator->enabled);
}

TEST_F(ShellTest, RateButtonStoresRatedAndOpensTheStorePage) {
    start_at_main_menu();
    EXPECT_FALSE(prefs().has("Rated"));
    wait_for_menu_buttons();
    EXPECT_TRUE(prefs().has("Rated"));  // written when the rate button starts
    EXPECT_EQ(prefs().get_int("Rated"), 0);
    click("RateButton");
    EXPECT_EQ(prefs().get_int("Rated"), 1);
    ASSERT_EQ(e().opened_addresses.size(), 1u);
    EXPECT_EQ(e().opened_addresses[0].rfind("market://details?id=", 0), 0u);
    // The prefix alone would pass the check above, so the length proves that something follows
    // "id=".
    EXPECT_GT(e().opened_addresses[0].size(), std::string("market://details?id=").size());
}

// A backend that could open nothing (a browser refusing the store's address did so): the
// player has not rated, and the prompt may come again.
TEST_F(ShellTest, RateButtonRecordsNothingWhenNothingOpened) {
    start_at_main_menu();
    wait_for_menu_buttons();
    std::vector<std::string> asked;
    // The return value tells the game whether anything was opened. False stands for the failed
    // attempt, while the list proves that the attempt was made.
    e().on_open_address = [&](const std::string& address) {
        asked.push_back(address);
        return false;
    };
    click("RateButton");
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(prefs().get_int("Rated"), 0);
    // The new handler reports success and no longer refers to the local list. The same button must
    // now store the rating, so the failure has not blocked a later try.
    e().on_open_address = [](const std::string&) { return true; };
    click("RateButton");
    EXPECT_EQ(prefs().get_int("Rated"), 1);
}

// ---------------------------------------------------------------- rate prompt

TEST_F(ShellTest, RatePromptAfterThreePlayStartsAndItResetsTheCounter) {
    UseStandInPlayScene();
    start_at_main_menu();
    EXPECT_FALSE(shown("RateUsDialoge"));
    // Starts 1 and 2 raise the counter and return to a menu without a prompt. Start 3 raises it to
    // 3, and the menu that follows shows the prompt and sets the counter back to 0.
    for (int start = 1; start <= 3; ++start) {
        load(content::kPlayScene);
        EXPECT_EQ(prefs().get_int("RateCountervalue"), start);
        load(content::kMainMenuScene);
        EXPECT_EQ(shown("RateUsDialoge"), start == 3) << "after play start " << start;
    }
    EXPECT_EQ(prefs().get_int("RateCountervalue"), 0);
    EXPECT_EQ(stack_names(), std::vector<std::string>{"RateUsDialoge"});
    EXPECT_TRUE(UI_Controller::IsDialogeActive);
    auto sounds = run.take_sounds();
    // Other sounds may have been played since the start of the test, so the prompt's sound is
    // looked for anywhere in the list and not at a fixed place.
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](auto& s) { return s.clip == "RateDbSound"; }));

    click("RateLaterButton");
    EXPECT_FALSE(shown("RateUsDialoge"));
    EXPECT_TRUE(UI_Controller::CurrenOpenDe.empty());
}

TEST_F(ShellTest, NoRatePromptWithoutPlayInThisProcessOrOnceRated) {
    UseStandInPlayScene();
    // Five is already past the three starts that bring the prompt, so only the missing play start
    // in this process can hold it back.
    prefs().set_int("RateCountervalue", 5);
    start_at_main_menu();
    EXPECT_FALSE(shown("RateUsDialoge"));  // not in the play scene yet in this process
    EXPECT_EQ(prefs().get_int("RateCountervalue"), 5);

    prefs().set_int("Rated", 1);
    for (int i = 0; i < 4; ++i) {
        load(content::kPlayScene);
        load(content::kMainMenuScene);
        EXPECT_FALSE(shown("RateUsDialoge"));
    }
    // With Rated set, the four starts still count, 5 + 4 = 9, and since no prompt appears nothing
    // resets the counter.
    EXPECT_EQ(prefs().get_int("RateCountervalue"), 9);
}

TEST_F(ShellTest, PlayStartsStopCountingAtTheLargestInt) {
    UseStandInPlayScene();
    prefs().set_int("Rated", 1);
    // The first start brings the counter to INT_MAX and the next two must leave it there. One more
    // addition would overflow a signed int, which is undefined behaviour in C++.
    prefs().set_int("RateCountervalue", INT_MAX - 1);
    start_at_main_menu();
    for (int i = 0; i < 3; ++i) {
        load(content::kPlayScene);
        load(content::kMainMenuScene);
    }
    EXPECT_EQ(prefs().get_int("RateCountervalue"), INT_MAX);
    prefs().set_int("Rated", 0);  // a counter at the limit still brings the prompt
    load(content::kPlayScene);
    load(content::kMainMenuScene);
    EXPECT_TRUE(shown("RateUsDialoge"));
    EXPECT_EQ(prefs().get_int("RateCountervalue"), 0);
}

// ---------------------------------------------------------------- back key

TEST_F(ShellTest, BackKeyOnTheMainMenuQuitsOrClosesTheRatePrompt) {
    UseStandInPlayScene();
    // The one play start below raises this to 3, which is enough for the prompt.
    prefs().set_int("RateCountervalue", 2);
    start_at_main_menu();
    load(content::kPlayScene);
    load(content::kMainMenuScene);
    ASSERT_TRUE(shown("RateUsDialoge"));
    // The interstitial asked for after play takes the back key until it is closed.
    ASSERT_EQ(e().ads().overlay().showing, platform::AdKind::Interstitial);
    // This press belongs to the ad, so the prompt must survive it. The same key closes the prompt
    // only after the ad has gone.
    back_key();
    EXPECT_TRUE(shown("RateUsDialoge"));
    run.run_seconds(1.0);
    e().ads().close_shown();

    back_key();
    EXPECT_FALSE(shown("RateUsDialoge"));
    EXPECT_FALSE(e().quit_requested());
    EXPECT_FALSE(UI_Controller::IsDialogeActive);
    EXPECT_TRUE(AppController::IsClickSeriveOn);

    // With the stack empty again the key acts on the menu itself. Closing the prompt and quitting
    // therefore take two separate presses.
    back_key();
    EXPECT_TRUE(e().quit_requested());
}

TEST_F(ShellTest, BackKeyInPlayOpensAndClosesTheBackKeyDialog) {
    UseStandInPlayScene();
    start_at_main_menu();
    load(content::kPlayScene);
    ASSERT_TRUE(AppController::IsClickSeriveOn);

    back_key();
    EXPECT_TRUE(shown("CurrentGameLostDb"));
    EXPECT_FALSE(AppController::IsClickSeriveOn);
    EXPECT_TRUE(UI_Controller::IsDialogeActive);
    // Opening this dialog already marks the entrance as seen, before the player has chosen to go
    // back to the menu.
    EXPECT_TRUE(Cartone::IsfirstTimeCome);
    EXPECT_EQ(stack_names(), std::vector<std::string>{"CurrentGameLostDb"});

    back_key();  // shots again in the same frame
    EXPECT_FALSE(shown("CurrentGameLostDb"));
    EXPECT_TRUE(AppController::IsClickSeriveOn);
    EXPECT_FALSE(UI_Controller::IsDialogeActive);
    EXPECT_TRUE(UI_Controller::CurrenOpenDe.empty());
    EXPECT_FALSE(e().quit_requested());
    EXPECT_EQ(scene(), content::kPlayScene);
}

TEST_F(ShellTest, ResumeClosesThroughTheStackAndOpensShotsAfterThreeTenths) {
    UseStandInPlayScene();
    e().scenes().load_now(content::kPlayScene);
    run.step();
    back_key();
    click("ResumeButton");
    EXPECT_FALSE(shown("CurrentGameLostDb"));
    EXPECT_TRUE(UI_Controller::CurrenOpenDe.empty());
    EXPECT_FALSE(AppController::IsClickSeriveOn);  // closing: the tap cannot also shoot
    EXPECT_TRUE(UI_Controller::IsDialogeActive);
    // The two waits bracket the 0.3-second check: at 0.25 s shots are still off, and at 0.25 +
    // 0.06 = 0.31 s they are on.
    run.run_seconds(0.25);
    EXPECT_FALSE(AppController::IsClickSeriveOn);
    run.run_seconds(0.06);
    EXPECT_TRUE(AppController::IsClickSeriveOn);
    EXPECT_FALSE(UI_Controller::IsDialogeActive);
}

TEST_F(ShellTest, QuitToMenuGoesHomeAndSetsTheSwitches) {
    UseStandInPlayScene();
    e().scenes().load_now(content::kPlayScene);
    run.step();
    // Cleared first, so that the true value checked below must come from leaving through the
    // dialog.
    AppController::chartBoostMainMenu = false;
    back_key();
    click("QuitToMenuButton");
    EXPECT_EQ(scene(), content::kMainMenuScene);
    EXPECT_TRUE(Cartone::IsfirstTimeCome);
    EXPECT_TRUE(AppController::chartBoostMainMenu);
    run.step();
    EXPECT_TRUE(shown("PlayButton"));  // no entrance after play
}

// The board of the real play scene: toon ids by index of GridAllTilesList, -1 for empty.
std::vector<int> board_ids() {
    std::vector<int> ids;
    NodeRef board = platform::engine().find("GameManager");
    for (NodeRef tile : board->get_script<GameManager>()->GridAllTilesList) {
        // An empty tile yields a null toon and is recorded as -1. The list therefore keeps one
        // entry per tile, and two boards can be compared index by index.
        ToonCharacterTile* toon = toon_of(tile->child(0));
        ids.push_back(toon ? toon->ToonTileId : -1);
    }
    return ids;
}

TEST_F(ShellTest, QuitToMenuSavesTheBoardSoTheNextPlaySceneResumesIt) {
    prefs().set_int("FirstTime", 1);
    e().scenes().load_now(content::kPlayScene);
    run.run_seconds(0.3);
    GameManager* gm = find("GameManager")->get_script<GameManager>();
    ASSERT_NE(gm, nullptr);
    // The test reads and fills tiles 0, 4 and 5, so the list needs at least six entries.
    ASSERT_GE(gm->GridAllTilesList.size(), 6u);
    // An earlier save (the app was paused) holds a board that has changed since.
    gm->GridTooneInit_AfterSaveOnApplicationQuite(1, gm->GridAllTilesList[0]);
    run.step();
    // Pausing writes the first save, with a toon of id 1 on tile 0. The changes that follow make
    // this save stale, so leaving through the dialog has to write a fresh one.
    e().pause(true);
    e().pause(false);
    e().remove(gm->GridAllTilesList[0]->child(0));
    gm->GridTooneInit_AfterSaveOnApplicationQuite(3, gm->GridAllTilesList[5]);
    gm->GridTooneInit_AfterSaveOnApplicationQuite(2, gm->GridAllTilesList[4]);
    // A frame runs before the board is read, so that the removal and the two added toons have
    // taken effect in the snapshot.
    run.step();
    const std::vector<int> left = board_ids();
    const std::string tile4 = gm->GridAllTilesList[4]->name, tile5 = gm->GridAllTilesList[5]->name;
    // These checks make sure the board really differs from the paused save. Without that,
    // restoring the old save could pass unnoticed.
    ASSERT_EQ(left[0], -1);
    ASSERT_EQ(left[4], 2);
    ASSERT_EQ(left[5], 3);

    back_key();
    click("QuitToMenuButton");
    EXPECT_EQ(scene(), content::kMainMenuScene);
    EXPECT_TRUE(Cartone::IsfirstTimeCome);
    EXPECT_TRUE(AppController::chartBoostMainMenu);
    EXPECT_EQ(prefs().get_int("SaveValue"), 1);
    EXPECT_FALSE(prefs().has("GridTile0"));  // the tile emptied since the pause
    // A tile is saved as its name, a comma and the toon id, so id 2 on tile 4 gives that tile's
    // name followed by ",2".
    EXPECT_EQ(prefs().get_text("GridTile4"), tile4 + ",2");
    EXPECT_EQ(prefs().get_text("GridTile5"), tile5 + ",3");

    load(content::kPlayScene);
    EXPECT_EQ(board_ids(), left);
}

TEST_F(ShellTest, PlayButtonLoadsThePlaySceneWithoutASound) {
    UseStandInPlayScene();
    start_at_main_menu();
    wait_for_menu_buttons();
    // Taking the sounds empties the list, so whatever is found after the click was played by the
    // click or the load.
    run.take_sounds();
    click("PlayButton");
    EXPECT_EQ(scene(), content::kPlayScene);
    EXPECT_TRUE(run.take_sounds().empty());
}

// ---------------------------------------------------------------- dialog stack

struct DialogStack : ShellTest {
    UI_Controller* flow = nullptr;
    NodeRef a, b;
    // The engine has to be set up by the base class before nodes can be created. Both dialogs
    // start hidden so that opening them shows, and the frame lets the new script start.
    void SetUp() override {
        ShellTest::SetUp();
        NodeRef n = e().create("UI_Controller");
        flow = &n->add_script<UI_Controller>();
        a = e().create("DialogA");
        b = e().create("DialogB");
        a->set_active(false);
        b->set_active(false);
        run.step();
    }
};

TEST_F(DialogStack, CloseFunPopsTheTopEntryWhicheverItIs) {
    flow->DialogeOpenFun(a);
    flow->DialogeOpenFun(b);
    // The stack goes from A, B to A alone: the argument decides which dialog is hidden, while the
    // entry removed is the last one pushed.
    flow->DialogeCloseFun(a);  // A is named, B's entry goes
    EXPECT_FALSE(a->active_self());
    EXPECT_TRUE(b->active_self());  // B stays visible
    EXPECT_EQ(stack_names(), std::vector<std::string>{"DialogA"});
    run.run_seconds(0.5);
    EXPECT_TRUE(UI_Controller::IsDialogeActive);  // the check found A's entry

    // The arguments are crossed again: B is hidden and the remaining entry, A's, is popped. Now
    // the delayed check finds an empty stack and turns shots back on.
    flow->DialogeCloseFun(b);
    EXPECT_TRUE(UI_Controller::CurrenOpenDe.empty());
    run.run_seconds(0.31);
    EXPECT_FALSE(UI_Controller::IsDialogeActive);
    EXPECT_TRUE(AppController::IsClickSeriveOn);
}

TEST_F(DialogStack, CloseFunOnAnEmptyStackOnlyHidesTheDialog) {
    a->set_active(true);
    // Shots are switched off by hand, so a delayed check started by mistake would show itself by
    // switching them on. The timer count confirms that none was started.
    AppController::IsClickSeriveOn = false;
    flow->DialogeCloseFun(a);
    EXPECT_FALSE(a->active_self());
    run.run_seconds(1);
    EXPECT_FALSE(AppController::IsClickSeriveOn);
    EXPECT_EQ(e().timers().pending(), 0);
}

TEST_F(DialogStack, ADialogOpenedWhileClosingKeepsShotsOff) {
    flow->DialogeOpenFun(a);
    AppController::IsClickSeriveOn = false;
    flow->DialogeCloseFun(a);
    // Only 0.1 s of the 0.3-second delay has passed when B opens. The check then finds B's entry
    // and must leave both flags as they are.
    run.run_seconds(0.1);
    flow->DialogeOpenFun(b);
    run.run_seconds(0.5);
    EXPECT_FALSE(AppController::IsClickSeriveOn);
    EXPECT_TRUE(UI_Controller::IsDialogeActive);
}

TEST_F(DialogStack, BackPressWhileClosingClosesAtOnceAndIsUsedUp) {
    // On a main screen a back press with nothing to close quits the app. That no quit is requested
    // proves that the press was spent on the closing dialog.
    flow->IsMainScreen = true;
    flow->DialogeOpenFun(a);
    flow->DialogeCloseFun(a);
    back_key();
    EXPECT_FALSE(UI_Controller::IsDialogeActive);
    EXPECT_FALSE(e().quit_requested());
}

TEST_F(DialogStack, RepeatedOpeningClicksPushADialogOnce) {
    flow->DialogeOpenFun(a);
    flow->DialogeOpenFun(a);
    flow->DialogeOpenFun(a);
    EXPECT_EQ(stack_names(), std::vector<std::string>{"DialogA"});
    // The static push follows the same rule as opening through the flow: a dialog that is already
    // on top is not added again.
    UI_Controller::PushOpenDialog(a);
    EXPECT_EQ(stack_names(), std::vector<std::string>{"DialogA"});
    flow->DialogeOpenFun(b);
    flow->DialogeOpenFun(a);  // not on top of itself: a new entry
    EXPECT_EQ(stack_names(), (std::vector<std::string>{"DialogA", "DialogB", "DialogA"}));
    // Only the topmost A is popped; the earlier entry for the same dialog stays at the bottom.
    flow->DialogeCloseFun(a);
    EXPECT_EQ(stack_names(), (std::vector<std::string>{"DialogA", "DialogB"}));
}

TEST_F(DialogStack, OpenAndCloseFlipLeavesTheStackAlone) {
    // This call only flips the node's visibility. It pushes nothing, so the back key and the shots
    // do not learn of a dialog opened this way.
    flow->OPENandclosedDBFun(a);
    EXPECT_TRUE(a->active_self());
    flow->OPENandclosedDBFun(a);
    EXPECT_FALSE(a->active_self());
    EXPECT_TRUE(UI_Controller::CurrenOpenDe.empty());
    EXPECT_FALSE(UI_Controller::IsDialogeActive);
}

TEST_F(ShellTest, SettingsDialogClicksPushItOnceAndCloseEmptiesTheStack) {
    start_at_main_menu();
    wait_for_menu_buttons();
    run.take_sounds();
    click("SettingsButton");
    e().input().click_button(find("SettingsButton"));  // a second click reaches the button behind
    EXPECT_EQ(stack_names(), std::vector<std::string>{"SettingsDialog"});
    auto sounds = run.take_sounds();
    // An assertion and not an expectation, because the next check reads the first element and must
    // not run on an empty list.
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds[0].clip, "RedeemDbSound");
    click("SettingsCloseButton");
    EXPECT_FALSE(shown("SettingsDialog"));
    EXPECT_TRUE(UI_Controller::CurrenOpenDe.empty());
}

// However the player leaves a scene with a dialog open, the next scene starts with an empty
// dialog stack and the flag clear, so its first back press acts on the scene.
TEST_F(ShellTest, LeavingASceneWithADialogOpenLeavesNothingOnTheStack) {
    struct Way {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. The running test
        // is passed in instead, so each way can use the fixture's helpers.
        void (*leave)(ShellTest&);
    };
    const Way ways[] = {
        {"quit to menu from the back-key dialog",
         [](ShellTest& t) {
             t.back_key();
             t.click("QuitToMenuButton");
         }},
        {"resume, then the scene changes before the 0.3-second check",
         [](ShellTest& t) {
             t.back_key();
             t.click("ResumeButton");
             // No time is run between the resume click and the load, so the check is still pending
             // when the scene goes away.
             t.load(content::kMainMenuScene);
         }},
        {"the back-key dialog open under the game-over panel's home button",
         [](ShellTest& t) {
             t.back_key();
             t.find_any("GameOverDialog")->set_active(true);
             t.run.step();
             t.click("GameOverHomeButton");
         }},
        {"a scene load while the back-key dialog is open",
         [](ShellTest& t) {
             t.back_key();
             t.load(content::kMainMenuScene);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        UseStandInPlayScene();
        e().scenes().load_now(content::kPlayScene);
        run.step();
        way.leave(*this);
        run.step();
        ASSERT_EQ(scene(), content::kMainMenuScene);
        EXPECT_TRUE(UI_Controller::CurrenOpenDe.empty());
        EXPECT_FALSE(UI_Controller::IsDialogeActive);
        // One second outlasts the 0.3-second check, so a check left over from the previous scene
        // would have come due before the back press is tried.
        run.run_seconds(1);
        back_key();  // the menu's own back key: the app quits
        EXPECT_TRUE(e().quit_requested());
    }
}

TEST_F(ShellTest, ClosingSkipsEntriesWhoseDialogIsGone) {
    UseStandInPlayScene();
    e().scenes().load_now(content::kPlayScene);
    run.step();
    UI_Controller* flow = find("UI_Controller")->get_script<UI_Controller>();
    ASSERT_NE(flow, nullptr);
    NodeRef kept = e().create("KeptDialog"), gone = e().create("GoneDialog");
    flow->DialogeOpenFun(kept);
    flow->DialogeOpenFun(gone);
    e().remove(gone);
    run.step();
    // The stack holds the kept dialog with the removed one above it. The dead entry is dropped
    // without using up the close, and the kept entry is popped, so nothing remains.
    flow->DialogeCloseFun(gone);  // the close button takes the top live entry
    EXPECT_TRUE(UI_Controller::CurrenOpenDe.empty());
    run.run_seconds(0.4);
    EXPECT_FALSE(UI_Controller::IsDialogeActive);
    EXPECT_TRUE(AppController::IsClickSeriveOn);

    // The same arrangement again, this time for the back key, which must pass over the dead entry
    // and also hide the kept dialog.
    flow->DialogeOpenFun(kept);
    NodeRef other = e().create("OtherDialog");
    flow->DialogeOpenFun(other);
    e().remove(other);
    run.step();
    back_key();  // the back key closes the top live dialog
    EXPECT_FALSE(kept->active_self());
    EXPECT_TRUE(UI_Controller::CurrenOpenDe.empty());
    EXPECT_FALSE(UI_Controller::IsDialogeActive);
}

TEST_F(ShellTest, LoadSceneClicksAndBackToMainMenuDoesNot) {
    UseStandInPlayScene();
    e().scenes().load_now(content::kPlayScene);
    run.step();
    find_any("GameOverDialog")->set_active(true);
    run.step();
    run.take_sounds();
    click("GameOverRestartButton");
    EXPECT_EQ(scene(), content::kPlayScene);
    auto sounds = run.take_sounds();
    // Exactly one sound is expected, so the restart button neither stays silent nor clicks twice.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].clip, "UIButtonClickSound");

    // The restart has loaded the scene anew, so the panel is looked up again and shown again.
    find_any("GameOverDialog")->set_active(true);
    run.step();
    // The flag is cleared so that its true value after the click must come from the home button.
    Cartone::IsfirstTimeCome = false;
    click("GameOverHomeButton");
    EXPECT_EQ(scene(), content::kMainMenuScene);
    EXPECT_TRUE(Cartone::IsfirstTimeCome);
    EXPECT_TRUE(run.take_sounds().empty());
}

}  // namespace
