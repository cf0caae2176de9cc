/*
 * Runs a make-believe ad cycle on game time. Requests start a countdown in a slot, tick() runs it
 * down, and a show call moves a loaded slot onto the one overlay that interstitials and videos
 * share, so a second cannot cover the first. Later ticks make the overlay closable and pay a
 * video's reward; close_shown() then clears it. Without tick() nothing loads or becomes closable.
 */
#include "platform/ads.h"

#include <algorithm>

#include "platform/log.h"

namespace platform {

namespace {
// Game time is summed from frame steps; this keeps 60 steps of 1/60 s equal to one second.
constexpr double kTimeSlack = 1e-9;
constexpr double kInterstitialCloseSeconds = 1.0;
}  // namespace

void AdService::initialize() {
    if (initialized_) return;
    initialized_ = true;
    banner_held_ = true;
    start_load(interstitial_);
    start_load(rewarded_);
    if (log_) log_->write("ads: initialised");
}

// Held means requested, whether still loading or loaded. The consent flag is copied now, so a
// later change of consent reaches only the next load.
void AdService::start_load(Slot& slot) {
    slot.held = true;
    slot.loaded = false;
    slot.loading_left = kLoadSeconds;
    slot.non_personalised = non_personalised_;
}

void AdService::show_interstitial() {
    ++counts_.interstitial_requests;
    if (interstitial_.held && interstitial_.loaded) {
        // The loaded slot stays untouched here and can serve a later call.
        if (overlay_.showing != AdKind::None) return;
        overlay_.showing = AdKind::Interstitial;
        overlay_.shown_for = 0;
        overlay_.can_close = false;
        overlay_.non_personalised = interstitial_.non_personalised;
        shown_seconds_ = 0;
        ++counts_.interstitials_shown;
        interstitial_.loaded = false;
        interstitial_.held = false;
    } else if (!interstitial_.held) {
        start_load(interstitial_);
    }
}

void AdService::show_banner() {
    // Before initialize() no banner is held, so the call does nothing; a banner already visible is
    // not counted again.
    if (!banner_held_ || overlay_.banner_visible) return;
    overlay_.banner_visible = true;
    ++counts_.banner_shown;
}

void AdService::hide_banner() {
    if (banner_held_) overlay_.banner_visible = false;
}

void AdService::request_rewarded() {
    if (!rewarded_.held) start_load(rewarded_);
}

void AdService::show_rewarded() {
    if (rewarded_loaded()) {
        if (overlay_.showing != AdKind::None) return;
        overlay_.showing = AdKind::Rewarded;
        overlay_.shown_for = 0;
        overlay_.can_close = false;
        // Copied before start_load() below overwrites the slot's flag with the current consent.
        overlay_.non_personalised = rewarded_.non_personalised;
        shown_seconds_ = 0;
        reward_pending_ = true;
        ++counts_.rewarded_shown;
        start_load(rewarded_);  // the next video loads while this one plays
    } else if (!rewarded_.held) {
        // A slot that is held but still loading reaches neither branch, so its countdown is not
        // restarted.
        start_load(rewarded_);
    }
}

void AdService::subscribe_reward(const void* owner, RewardHandler handler) {
    // One entry per owner: subscribing again replaces the handler, so a video pays that owner
    // once.
    for (auto& entry : reward_handlers_) {
        if (entry.first == owner) {
            entry.second = std::move(handler);
            return;
        }
    }
    reward_handlers_.emplace_back(owner, std::move(handler));
}

void AdService::unsubscribe_reward(const void* owner) {
    std::erase_if(reward_handlers_, [owner](const auto& entry) { return entry.first == owner; });
}

bool AdService::is_subscribed(const void* owner) const {
    return std::any_of(reward_handlers_.begin(), reward_handlers_.end(),
                       [owner](const auto& entry) { return entry.first == owner; });
}

void AdService::close_shown() {
    if (overlay_.showing == AdKind::None || !overlay_.can_close) return;
    const AdKind closed = overlay_.showing;
    overlay_.showing = AdKind::None;
    overlay_.shown_for = 0;
    overlay_.can_close = false;
    overlay_.non_personalised = false;
    shown_seconds_ = 0;
    reward_pending_ = false;
    // Only the interstitial reloads here; the next video's load began in show_rewarded().
    if (closed == AdKind::Interstitial) start_load(interstitial_);
}

void AdService::tick(double dt) {
    if (dt < 0) dt = 0;
    for (Slot* slot : {&interstitial_, &rewarded_}) {
        if (!slot->held || slot->loaded) continue;
        slot->loading_left -= dt;
        if (slot->loading_left <= kTimeSlack) {
            slot->loading_left = 0;
            slot->loaded = true;
        }
    }

    if (overlay_.showing == AdKind::None) return;
    shown_seconds_ += dt;
    overlay_.shown_for = static_cast<float>(shown_seconds_);
    const double close_after = overlay_.showing == AdKind::Rewarded ? kVideoSeconds : kInterstitialCloseSeconds;
    // Once can_close is set, the steps below are skipped, so they run once per ad.
    if (overlay_.can_close || shown_seconds_ < close_after - kTimeSlack) return;
    overlay_.can_close = true;
    if (overlay_.showing != AdKind::Rewarded || !reward_pending_) return;

    // The video played to its end: the reward is earned, once.
    reward_pending_ = false;
    ++counts_.rewards_completed;
    // The copy keeps the loop valid while handlers change the list. The is_subscribed() test skips
    // an owner removed by an earlier handler, and one added meanwhile waits for the next video.
    const auto handlers = reward_handlers_;  // a handler may unsubscribe
    for (const auto& entry : handlers) {
        if (entry.second && is_subscribed(entry.first)) entry.second();
    }
}

// Drops subscribers, counts, consent and loads; only the log survives, and initialize() works
// again afterwards.
void AdService::reset() {
    Log* log = log_;
    *this = AdService();
    bind(log);
}

}  // namespace platform
