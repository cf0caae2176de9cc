/*
 * Steps an ad service through simulated time and checks what it shows, counts and pays out. Time
 * moves only through tick, so a test must run the clock between asking for an ad and showing it: a
 * load takes one second, an interstitial can be closed after one second and a rewarded video after
 * three. The next video is requested when one is shown, the next interstitial when one is closed.
 * Each ad keeps the personalisation setting that held when it was requested, not the one at the
 * time it is shown.
 */
#include "platform/ads.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/prefs.h"

using platform::AdKind;
using platform::AdService;
using platform::Log;
using platform::Prefs;

class Ads : public ::testing::Test {
protected:
    // Capture must be on before the service writes its first line, or log_count would miss it.
    void SetUp() override {
        log.set_capture(true);
        ads.bind(&log);
    }
    // Game time in frame steps, as the engine advances it.
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses
        // none: 0.45 s is 27 frames.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) ads.tick(1.0 / 60);
    }
    // Taking the captured lines empties the log, so they are gathered in the fixture and the count
    // covers the whole test so far.
    int log_count(const std::string& line) {
        for (auto& captured : log.take_captured()) lines.push_back(captured);
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    Prefs prefs;
    Log log;
    // Declared after the log it is bound to, so it is destroyed first and the log outlives it.
    AdService ads;
    std::vector<std::string> lines;
};

TEST_F(Ads, InitializeTwiceLoadsOneOfEachInLoadTime) {
    ads.initialize();
    ads.initialize();
    EXPECT_TRUE(ads.initialized());
    EXPECT_EQ(log_count("ads: initialised"), 1);
    // has_rewarded is true while the video is still loading; rewarded_loaded becomes true only
    // when it can be shown.
    EXPECT_TRUE(ads.has_rewarded());
    EXPECT_FALSE(ads.rewarded_loaded());

    run(0.5);
    EXPECT_FALSE(ads.rewarded_loaded());
    ads.show_interstitial();  // still loading: nothing shown, and the load is not restarted
    EXPECT_EQ(ads.overlay().showing, AdKind::None);
    run(0.45);
    EXPECT_FALSE(ads.rewarded_loaded());

    // The three runs make 30 + 27 + 3 = 60 frames: not loaded at 57, loaded at 60.
    run(0.05);
    EXPECT_TRUE(ads.rewarded_loaded());
    ads.show_interstitial();
    EXPECT_EQ(ads.overlay().showing, AdKind::Interstitial);
    // Both calls of show_interstitial are counted, also the one that came too early and showed
    // nothing.
    EXPECT_EQ(ads.counts().interstitial_requests, 2);
    EXPECT_EQ(ads.counts().interstitials_shown, 1);
}

TEST_F(Ads, ShowWithoutAnAdOnlyStartsALoad) {
    ads.show_interstitial();
    EXPECT_EQ(ads.overlay().showing, AdKind::None);
    EXPECT_EQ(ads.counts().interstitials_shown, 0);
    run(1.0);
    ads.show_interstitial();
    EXPECT_EQ(ads.overlay().showing, AdKind::Interstitial);
    EXPECT_EQ(ads.counts().interstitial_requests, 2);

    ads.show_rewarded();
    EXPECT_EQ(ads.overlay().showing, AdKind::Interstitial);  // one ad at a time
    // The service was never initialised, yet the refused show leaves a video requested.
    EXPECT_TRUE(ads.has_rewarded());
    EXPECT_EQ(ads.counts().rewarded_shown, 0);
}

TEST_F(Ads, InterstitialClosesAfterASecondAndTheNextOneLoads) {
    ads.initialize();
    run(1.0);
    ads.show_interstitial();
    ads.close_shown();  // no close button yet
    EXPECT_EQ(ads.overlay().showing, AdKind::Interstitial);
    run(0.5);
    EXPECT_FALSE(ads.overlay().can_close);
    // The time is a sum of 30 steps of 1/60, which need not be exactly 0.5.
    EXPECT_NEAR(ads.overlay().shown_for, 0.5f, 1e-4f);
    run(0.5);
    EXPECT_TRUE(ads.overlay().can_close);
    ads.close_shown();
    EXPECT_EQ(ads.overlay().showing, AdKind::None);

    ads.show_interstitial();  // the next one is loading
    EXPECT_EQ(ads.overlay().showing, AdKind::None);
    run(1.0);
    ads.show_interstitial();
    EXPECT_EQ(ads.overlay().showing, AdKind::Interstitial);
    EXPECT_EQ(ads.counts().interstitials_shown, 2);
}

TEST_F(Ads, RewardedVideoPaysOnceAtItsEnd) {
    int rewards = 0;
    // Subscribers are told apart by the address of such a variable; its value plays no part.
    const int owner = 0;
    ads.subscribe_reward(&owner, [&] { ++rewards; });
    ads.initialize();
    run(1.0);
    ads.show_rewarded();
    EXPECT_EQ(ads.overlay().showing, AdKind::Rewarded);
    EXPECT_EQ(ads.counts().rewarded_shown, 1);
    EXPECT_TRUE(ads.has_rewarded());  // the next video loads at once
    EXPECT_FALSE(ads.rewarded_loaded());

    run(2.9);
    ads.close_shown();  // a video cannot be skipped
    EXPECT_EQ(ads.overlay().showing, AdKind::Rewarded);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(ads.counts().rewards_completed, 0);

    // 2.9 s and 0.1 s make 174 + 6 = 180 frames. The reward comes when the video reaches its end,
    // not when it is closed, and the two further seconds on screen add no second one.
    run(0.1);
    EXPECT_TRUE(ads.overlay().can_close);
    EXPECT_EQ(rewards, 1);
    run(2.0);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(ads.counts().rewards_completed, 1);
    ads.close_shown();
    EXPECT_EQ(ads.overlay().showing, AdKind::None);

    ads.unsubscribe_reward(&owner);
    EXPECT_EQ(ads.reward_subscribers(), 0);
    ASSERT_TRUE(ads.rewarded_loaded());
    ads.show_rewarded();
    run(3.0);
    // The video still counts as completed with nobody subscribed, while the handler's own count
    // stays at 1.
    EXPECT_EQ(ads.counts().rewards_completed, 2);
    EXPECT_EQ(rewards, 1);
}

TEST_F(Ads, HandlersMayUnsubscribeWhileTheRewardIsHandedOut) {
    // Equal values, but two objects with different addresses, hence two owners.
    const int first = 0, second = 0;
    std::vector<std::string> calls;
    ads.subscribe_reward(&first, [&] { calls.push_back("replaced"); });
    // The same owner again: this handler takes the place of the earlier one, so there are two
    // subscribers and "replaced" is never recorded.
    ads.subscribe_reward(&first, [&] {
        calls.push_back("first");
        // Removes the handler that is running. The walk over the subscribers must survive this and
        // still reach "second".
        ads.unsubscribe_reward(&first);
    });
    ads.subscribe_reward(&second, [&] { calls.push_back("second"); });
    EXPECT_EQ(ads.reward_subscribers(), 2);

    ads.request_rewarded();
    run(1.0);
    ads.show_rewarded();
    run(3.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ads.reward_subscribers(), 1);
}

TEST_F(Ads, EachRequestIsMadeWithWhatTheServiceWasLastTold) {
    ads.initialize();  // nothing told yet
    ads.set_non_personalised(true);
    run(1.0);
    ads.show_interstitial();
    EXPECT_FALSE(ads.overlay().non_personalised);
    run(1.0);
    // The interstitial on screen was requested before the setting changed; the one requested here
    // comes up later with the flag set.
    ads.close_shown();  // the next interstitial is requested now, non-personalised

    ads.show_rewarded();  // loaded before it was told
    EXPECT_EQ(ads.overlay().showing, AdKind::Rewarded);
    EXPECT_FALSE(ads.overlay().non_personalised);
    run(3.0);
    ads.close_shown();

    ads.show_interstitial();
    EXPECT_EQ(ads.overlay().showing, AdKind::Interstitial);
    EXPECT_TRUE(ads.overlay().non_personalised);
    run(1.0);
    ads.close_shown();
    // With no ad on screen the flag reads false, although the setting is still true.
    EXPECT_FALSE(ads.overlay().non_personalised);

    ads.set_non_personalised(false);
    ads.show_rewarded();  // requested while the first video played, non-personalised
    EXPECT_TRUE(ads.overlay().non_personalised);
    prefs.set_text("Consent", "1");  // the store is the game's business: the service never reads it
    run(3.0);
    ads.close_shown();
    run(1.0);
    // This video was requested when the previous one was shown, after the setting had gone back to
    // false.
    ads.show_rewarded();
    EXPECT_FALSE(ads.overlay().non_personalised);
}

TEST_F(Ads, BannerNeedsInitializeAndCountsEachAppearance) {
    ads.show_banner();
    EXPECT_FALSE(ads.overlay().banner_visible);
    ads.initialize();
    EXPECT_FALSE(ads.overlay().banner_visible);  // held, not shown
    ads.show_banner();
    // The banner is already visible, so this call is not counted; only a show after a hide is a
    // new appearance.
    ads.show_banner();
    EXPECT_TRUE(ads.overlay().banner_visible);
    EXPECT_EQ(ads.counts().banner_shown, 1);
    ads.hide_banner();
    EXPECT_FALSE(ads.overlay().banner_visible);
    ads.show_banner();
    EXPECT_EQ(ads.counts().banner_shown, 2);
}

TEST_F(Ads, ResetGivesAFreshServiceStillBound) {
    const int owner = 0;
    ads.subscribe_reward(&owner, [] {});
    ads.initialize();
    run(1.0);
    ads.show_banner();
    ads.show_rewarded();
    // Called with a banner and a video both up, so the reset has to clear what is on screen as
    // well as loads, counts and subscribers.
    ads.reset();
    EXPECT_FALSE(ads.initialized());
    EXPECT_FALSE(ads.has_rewarded());
    EXPECT_EQ(ads.reward_subscribers(), 0);
    EXPECT_EQ(ads.overlay().showing, AdKind::None);
    EXPECT_FALSE(ads.overlay().banner_visible);
    EXPECT_EQ(ads.counts().rewarded_shown, 0);
    EXPECT_EQ(ads.counts().banner_shown, 0);

    EXPECT_FALSE(ads.non_personalised());
    ads.set_non_personalised(true);
    ads.initialize();
    EXPECT_EQ(log_count("ads: initialised"), 2);  // still writes to the bound log
    run(1.0);
    ads.show_interstitial();
    EXPECT_TRUE(ads.overlay().non_personalised);
}

TEST(AdsUnbound, WorksWithoutPrefsOrLog) {
    AdService ads;
    ads.initialize();
    // One long tick completes the load just as sixty short ones do, and the tick of 3.0 plays the
    // whole video.
    ads.tick(1.0);
    ads.show_rewarded();
    ads.tick(3.0);
    EXPECT_EQ(ads.counts().rewards_completed, 1);
    EXPECT_FALSE(ads.overlay().non_personalised);
}
