// Advertising: the facade and its handler list, interstitials after play and after a game
// over, rewarded requests, and the reward-complete event.
#include <algorithm>

#include "ads/ad_facade.h"
#include "ads/interstitial_triggers.h"
#include "platform/log.h"
#include "shell/pointer_tests.h"
#include "shell_fixture.h"

using namespace shell_test;

namespace {

// Drives the ad code through scene loads, panel activations and button clicks, then reads the
// outcome from the ad service's counters, its overlay and the captured log. Interstitials follow a
// return to the menu after play or the opening of the game-over panel, with the static
// AppController::chartBoostMainMenu as the flag between them. Rewarded requests pass through
// AdsCallManager scripts, which hold an entry in the static callWatchAds_VideoReward list and a
// service subscription while active. Delays are checked by running the clock to just before and
// just after they end.
bool logged(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(ShellTest, OneInterstitialRequestPerReturnToTheMenuAfterPlay) {
    UseStandInPlayScene();
    start_at_main_menu();
    EXPECT_EQ(e().ads().counts().interstitial_requests, 0);  // the first menu asks for none
    load(content::kPlayScene);
    EXPECT_EQ(e().ads().counts().interstitial_requests, 0);
    load(content::kMainMenuScene);
    EXPECT_EQ(e().ads().counts().interstitial_requests, 1);
    EXPECT_EQ(e().ads().counts().interstitials_shown, 1);  // loaded since the splash
    // The flag is down once the menu has asked, so the second menu load, with no play in between,
    // leaves the count at 1.
    EXPECT_FALSE(AppController::chartBoostMainMenu);
    load(content::kMainMenuScene);
    EXPECT_EQ(e().ads().counts().interstitial_requests, 1);
}

TEST_F(ShellTest, AGameOverAsksTwoTenthsLaterAndAgainOnTheMenu) {
    UseStandInPlayScene();
    start_at_main_menu();
    load(content::kPlayScene);
    // Cleared by hand so that the true value checked below can come from nothing but the panel's
    // activation.
    AppController::chartBoostMainMenu = false;
    e().log().set_capture(true);
    find_any("GameOverDialog")->set_active(true);
    EXPECT_TRUE(AppController::chartBoostMainMenu);
    // The two runs bracket the 0.2 s delay: nothing is requested at 0.18 s, and one request has
    // been made by 0.21 s.
    run.run_seconds(0.18);
    EXPECT_EQ(e().ads().counts().interstitial_requests, 0);
    run.run_seconds(0.03);
    EXPECT_EQ(e().ads().counts().interstitial_requests, 1);
    auto lines = e().log().take_captured();
    EXPECT_TRUE(logged(lines, "ADS CALL MarketAdsShow"));
    EXPECT_TRUE(logged(lines, "ShowInterstitial "));

    run.run_seconds(1.5);  // the interstitial is on screen until it can be closed
    e().ads().close_shown();
    run.step();
    e().input().click_button(find("GameOverHomeButton"));
    run.run_frames(2);
    EXPECT_EQ(scene(), content::kMainMenuScene);
    // One request came from the panel and one from the menu, which asks because the panel left the
    // flag raised.
    EXPECT_EQ(e().ads().counts().interstitial_requests, 2);
}

TEST_F(ShellTest, EveryActivationOfTheGameOverPanelAsksAgain) {
    UseStandInPlayScene();
    e().scenes().load_now(content::kPlayScene);
    run.step();
    NodeRef panel = find_any("GameOverDialog");
    // The loop variable is both the activation's number and the expected running total, since each
    // activation adds one request. The flag is cleared on every pass; otherwise the second check
    // would pass on the value left by the first.
    for (int shown = 1; shown <= 2; ++shown) {
        AppController::chartBoostMainMenu = false;
        panel->set_active(true);
        EXPECT_TRUE(AppController::chartBoostMainMenu) << "activation " << shown;
        run.run_seconds(0.21);
        EXPECT_EQ(e().ads().counts().interstitial_requests, shown);
        panel->set_active(false);
        // Half a second is well past the 0.2 s delay, so a request started by hiding the panel
        // would show in the count.
        run.run_seconds(0.5);
        EXPECT_EQ(e().ads().counts().interstitial_requests, shown);  // hiding asks for nothing
    }
}

TEST_F(ShellTest, WithoutAFacadeTheTriggersAskForNothing) {
    // The test creates no AdsCallManager, so this static call has to cope with an adMob that
    // refers to nothing.
    UtilityAds_Cp::ShowAds_CP();
    EXPECT_EQ(e().ads().counts().interstitial_requests, 0);
}

TEST_F(ShellTest, ARemovedFacadeIsNotReachable) {
    NodeRef older = e().create("Older");
    older->add_script<AdsCallManager>();
    NodeRef newer = e().create("Newer");
    newer->add_script<AdsCallManager>();
    EXPECT_EQ(AdsCallManager::adMob.node, newer);  // the latest created wins
    EXPECT_EQ(AdsCallManager::callWatchAds_VideoReward.size(), 2u);
    EXPECT_EQ(e().ads().reward_subscribers(), 2);

    e().remove(newer);
    // The removal is complete after this frame. adMob does not fall back to the older facade,
    // which is why the request below is dropped although one handler is still registered.
    run.step();
    EXPECT_EQ(AdsCallManager::adMob.get(), nullptr);
    UtilityAds_Cp::ShowAds_CP();
    EXPECT_EQ(e().ads().counts().interstitial_requests, 0);
    EXPECT_EQ(AdsCallManager::callWatchAds_VideoReward.size(), 1u);
    EXPECT_EQ(e().ads().reward_subscribers(), 1);
    // Checks whose entry is left: a facade takes out its own entry, not simply the first in the
    // list.
    EXPECT_EQ(AdsCallManager::callWatchAds_VideoReward[0].facade, older->get_script<AdsCallManager>());

    // Deactivating and reactivating change the list at once; no frame is run before the checks.
    older->set_active(false);  // an inactive facade takes no requests
    EXPECT_TRUE(AdsCallManager::callWatchAds_VideoReward.empty());
    EXPECT_EQ(e().ads().reward_subscribers(), 0);
    older->set_active(true);
    EXPECT_EQ(AdsCallManager::callWatchAds_VideoReward.size(), 1u);
}

// Gives each rewarded test one active facade, a hidden notice node and a running log capture. The
// base SetUp comes first because the nodes are created in the engine it prepares. facade is a
// plain pointer to a script held by its node, so it is usable only while that node lives.
struct Rewarded : ShellTest {
    AdsCallManager* facade = nullptr;
    NodeRef text;
    void SetUp() override {
        ShellTest::SetUp();
        facade = &e().create("AdsCallManager")->add_script<AdsCallManager>();
        text = e().create("NotAvailableText");
        text->set_active(false);
        e().log().set_capture(true);
    }
};

TEST_F(Rewarded, NoVideoHeldStartsALoadAndShowsTheNoticeForOneSecond) {
    ASSERT_FALSE(e().ads().has_rewarded());
    EXPECT_FALSE(facade->IsRewardVideoCall(text));
    // has_rewarded is already true while a video loads; rewarded_loaded, checked further down,
    // waits for the load to finish.
    EXPECT_TRUE(e().ads().has_rewarded());  // loading
    EXPECT_TRUE(text->active_self());
    EXPECT_TRUE(logged(e().log().take_captured(), "Reward Not Avaible"));
    run.run_seconds(0.98);
    EXPECT_TRUE(text->active_self());
    run.run_seconds(0.04);
    EXPECT_FALSE(text->active_self());

    ASSERT_TRUE(e().ads().rewarded_loaded());  // a load takes one second
    EXPECT_TRUE(facade->IsRewardVideoCall(text));
    EXPECT_FALSE(text->active_self());
    EXPECT_EQ(e().ads().counts().rewarded_shown, 1);
    EXPECT_EQ(e().ads().overlay().showing, platform::AdKind::Rewarded);
}

TEST_F(Rewarded, AVideoStillLoadingShowsTheNoticeWithoutANewLoad) {
    facade->IsRewardVideoCall(text);
    run.run_seconds(0.5);
    EXPECT_FALSE(facade->IsRewardVideoCall(text));  // a second notice, 0.5 s after the first
    // This is 1.02 s after the first call. The second notice's own second would end at 1.5 s, and
    // so would a load restarted with it, so a hidden text and a loaded video here both belong to
    // the first call.
    run.run_seconds(0.52);                          // the first sequence hides it
    EXPECT_FALSE(text->active_self());
    EXPECT_TRUE(e().ads().rewarded_loaded());  // the first load was not restarted
}

TEST_F(Rewarded, ShowRewardedAdAsksEveryActiveFacadeAndTheRewardOnlyWritesTheLog) {
    // Initializing starts a load as well, and 1.1 s covers the second it takes, so the request
    // below can show a video at once.
    e().ads().initialize();
    run.run_seconds(1.1);
    facade->ShowRewardedAd(1, text);
    EXPECT_EQ(facade->giveRewardindex, 1);
    EXPECT_EQ(e().ads().counts().rewarded_shown, 1);
    run.run_seconds(3.1);  // the video plays to its end
    auto lines = e().log().take_captured();
    EXPECT_TRUE(logged(lines, "Give Reward here"));
    EXPECT_TRUE(logged(lines, "Reward Given "));
    EXPECT_EQ(e().ads().counts().rewards_completed, 1);

    // The finished video is closed first, and 1.1 s leaves room for another one-second load before
    // the next request.
    e().ads().close_shown();
    run.run_seconds(1.1);
    facade->ShowRewardedAd(2, text);
    run.run_seconds(3.1);
    // The earlier take_captured emptied the capture, so these lines belong to the second video.
    // Index 2 completes like index 1 but does not write "Reward Given ".
    lines = e().log().take_captured();
    EXPECT_TRUE(logged(lines, "Give Reward here"));
    EXPECT_FALSE(logged(lines, "Reward Given "));
}

TEST_F(Rewarded, WithNoActiveFacadeNothingHappens) {
    facade->node().set_active(false);
    // The request goes through the handler list, which is empty now, so not even a load starts.
    // The index is stored all the same.
    facade->ShowRewardedAd(1, text);
    EXPECT_FALSE(e().ads().has_rewarded());
    EXPECT_FALSE(text->active_self());
    EXPECT_EQ(e().ads().reward_subscribers(), 0);
    EXPECT_EQ(facade->giveRewardindex, 1);
}

TEST_F(ShellTest, BannerShowsAndHidesThroughTheFacade) {
    AdsCallManager& facade = e().create("AdsCallManager")->add_script<AdsCallManager>();
    facade.ShowBanner();
    EXPECT_FALSE(e().ads().overlay().banner_visible);  // the service holds none yet
    e().ads().initialize();
    // The same call as before has an effect now because the service has been initialized.
    facade.ShowBanner();
    EXPECT_TRUE(e().ads().overlay().banner_visible);
    facade.HideBanner();
    EXPECT_FALSE(e().ads().overlay().banner_visible);
}

}  // namespace
