// AdsCallManager: the game's facade over the advertising service: interstitial, banner,
// rewarded video with its not-available notice, and the reward-complete handler. The latest
// created facade whose node still exists is reachable through adMob; active facades are in
// the handler list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/node.h"

class AdsCallManager : public platform::ScriptOf<AdsCallManager> {
public:
    using NodeRef = platform::NodeRef;
    // A rewarded-video request handler: given the not-available text node, true when a video
    // was shown.
    using callWatchVideo_Reward = std::function<bool(NodeRef)>;
    struct RewardRequestHandler {
        const AdsCallManager* facade = nullptr;  // with the operation, what removal matches
        std::string operation;
        callWatchVideo_Reward call;
    };

    // ---- process-wide ----
    // The current facade. A node-based reference: it reads as none once the facade's node
    // has been removed, so a removed facade is never reached.
    static inline platform::ScriptRef<AdsCallManager> adMob;
    static inline std::vector<RewardRequestHandler> callWatchAds_VideoReward;
    static void ResetStatics() {
        adMob = {};
        callWatchAds_VideoReward.clear();
    }

    int giveRewardindex = 0;  // reward index of the last ShowRewardedAd call
    static constexpr double kNotAvailableSeconds = 1.0;

    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    const platform::MethodTable& methods() const override;

    void ShowAd();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedAd(int rewardIndex, NodeRef notAvainleText);
    bool IsRewardVideoCall(NodeRef RewardNotAvaibleText);
    void GiveReward_EndOfWatchadsVideo();

private:
    platform::Task HideNotAvailableText(NodeRef text);
};
