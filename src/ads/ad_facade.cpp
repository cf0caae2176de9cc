// AdsCallManager: the game's facade over the advertising service; and UtilityAds_Cp::ShowAds_CP,
// the interstitial request, which the shell declares and the facade answers.
#include "ads/ad_facade.h"

#include <algorithm>

#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "shell/pointer_tests.h"
#include "shell/splash.h"

using platform::engine;
using platform::method;
using platform::NodeRef;

namespace {
constexpr const char* kRewardRequest = "IsRewardVideoCall";
}

void AdsCallManager::on_create() {
    adMob = {self()};
    TellAdsTheConsent();  // a run may start past the splash, where the answer is told
}

// Puts this facade's answer on the shared request list and subscribes to the reward.
// ShowRewardedAd reaches IsRewardVideoCall only through that list, so both entries have to be
// undone in on_disable, whose lambdas here hold this object's address.
void AdsCallManager::on_enable() {
    callWatchAds_VideoReward.push_back(
        {this, kRewardRequest, [this](NodeRef text) { return IsRewardVideoCall(text); }});
    engine().ads().subscribe_reward(this, [this] { GiveReward_EndOfWatchadsVideo(); });
}

void AdsCallManager::on_disable() {
    // Both fields have to match, so requests registered by other objects or under other operations
    // stay on the list.
    std::erase_if(callWatchAds_VideoReward,
                  [this](const RewardRequestHandler& h) { return h.facade == this && h.operation == kRewardRequest; });
    engine().ads().unsubscribe_reward(this);
}

void AdsCallManager::ShowAd() {
    platform::Log& log = engine().log();
    log.write("ADS CALL MarketAdsShow");
    log.write("ShowInterstitial ");
    TellAdsTheConsent();
    engine().ads().show_interstitial();
}

void UtilityAds_Cp::ShowAds_CP() {
    // With no facade set, the request is dropped without a log line.
    if (AdsCallManager* facade = AdsCallManager::adMob.get()) facade->ShowAd();
}

void AdsCallManager::ShowBanner() { engine().ads().show_banner(); }

void AdsCallManager::HideBanner() { engine().ads().hide_banner(); }

void AdsCallManager::ShowRewardedAd(int rewardIndex, NodeRef notAvainleText) {
    // Kept before the handlers run, because the reward callback carries no argument and
    // GiveReward_EndOfWatchadsVideo reads the index from here.
    giveRewardindex = rewardIndex;
    // Adding to or erasing from the list itself during the loop could invalidate its iterators;
    // with the copy, such changes count from the next request.
    const auto handlers = callWatchAds_VideoReward;  // a handler may change the list
    for (const RewardRequestHandler& h : handlers)
        if (h.call) h.call(notAvainleText);
}

// Returns true only when a loaded video is shown. With no video it requests one, with one still
// loading it requests nothing, and both cases show the text and return false.
bool AdsCallManager::IsRewardVideoCall(NodeRef RewardNotAvaibleText) {
    platform::AdService& ads = engine().ads();
    TellAdsTheConsent();
    if (!ads.has_rewarded()) {
        ads.request_rewarded();  // not waited for: the player has to ask again
    } else if (ads.rewarded_loaded()) {
        ads.show_rewarded();
        return true;
    }
    platform::set_active(RewardNotAvaibleText, true);
    // The sequence hides the text later, so this call returns without waiting out the delay.
    start_sequence(HideNotAvailableText(RewardNotAvaibleText));
    engine().log().write("Reward Not Avaible");
    return false;
}

platform::Task AdsCallManager::HideNotAvailableText(NodeRef text) {
    co_await platform::wait_seconds(kNotAvailableSeconds);
    platform::set_active(text, false);
}

void AdsCallManager::GiveReward_EndOfWatchadsVideo() {
    platform::Log& log = engine().log();
    log.write("Give Reward here");
    // Index 1 logs both lines; another index, such as 2, logs just the first.
    if (giveRewardindex == 1) log.write("Reward Given ");
}

const platform::MethodTable& AdsCallManager::methods() const {
    static const platform::MethodTable table{
        {"ShowAd", method<&AdsCallManager::ShowAd>()},
        {"ShowBanner", method<&AdsCallManager::ShowBanner>()},
        {"HideBanner", method<&AdsCallManager::HideBanner>()},
        {"GiveReward_EndOfWatchadsVideo", method<&AdsCallManager::GiveReward_EndOfWatchadsVideo>()},
    };
    return table;
}
