// Advertising service: interstitial, banner and rewarded video, with a reward-complete event.
// The local implementation loads and shows placeholder advertisements; loading takes game
// time, and a shown interstitial or video stays on screen until the player closes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Log;

enum class AdKind { None, Interstitial, Rewarded };

struct AdCounts {
    int interstitial_requests = 0;  // show-interstitial calls
    int interstitials_shown = 0;
    int rewarded_shown = 0;
    int rewards_completed = 0;
    int banner_shown = 0;  // show-banner calls that showed a banner
};

// What the screen shows of the ads at this moment (drawn by the renderer, over everything).
struct AdOverlay {
    AdKind showing = AdKind::None;
    float shown_for = 0;     // seconds on screen
    bool can_close = false;  // the close button is shown (a video must play to its end)
    bool banner_visible = false;
    bool non_personalised = false;  // the consent asked for non-personalised ads
};

class AdService {
public:
    // Seconds a load takes, and how long a rewarded video plays before it can be closed.
    static constexpr double kLoadSeconds = 1.0;
    static constexpr double kVideoSeconds = 3.0;

    void bind(Log* log) { log_ = log; }
    // Whether the player asked for non-personalised ads: the game tells it whenever it
    // learns the answer, and every request from then on is made with it.
    void set_non_personalised(bool non_personalised) { non_personalised_ = non_personalised; }
    bool non_personalised() const { return non_personalised_; }

    // May be called repeatedly. Once ready: asks for a banner and loads one interstitial
    // and one rewarded video.
    void initialize();
    bool initialized() const { return initialized_; }

    void show_interstitial();  // shows a loaded one, else starts a load and shows nothing
    void show_banner();
    void hide_banner();

    bool has_rewarded() const { return rewarded_.held; }
    bool rewarded_loaded() const { return rewarded_.held && rewarded_.loaded; }
    void request_rewarded();  // starts loading (no-op while one is held)
    void show_rewarded();     // shows a loaded one and starts loading the next; else only loads

    // Reward-complete event. Handlers are keyed by their owner so they can be removed.
    using RewardHandler = std::function<void()>;
    void subscribe_reward(const void* owner, RewardHandler handler);
    void unsubscribe_reward(const void* owner);
    int reward_subscribers() const { return static_cast<int>(reward_handlers_.size()); }

    // The player closes what is shown (close button or back key); ignored while it cannot.
    void close_shown();
    // Advances loads and the shown ad by dt seconds of game time.
    void tick(double dt);

    const AdOverlay& overlay() const { return overlay_; }
    const AdCounts& counts() const { return counts_; }
    void reset();

private:
    struct Slot {
        bool held = false, loaded = false;
        double loading_left = 0;
        bool non_personalised = false;
    };
    void start_load(Slot& slot);
    bool is_subscribed(const void* owner) const;

    Log* log_ = nullptr;
    bool non_personalised_ = false;
    bool initialized_ = false;
    bool banner_held_ = false;
    Slot interstitial_, rewarded_;
    AdOverlay overlay_;
    AdCounts counts_;
    bool reward_pending_ = false;  // the video on screen has not yet paid its reward
    double shown_seconds_ = 0;     // overlay_.shown_for, summed without float rounding
    std::vector<std::pair<const void*, RewardHandler>> reward_handlers_;
};

}  // namespace platform
