#include "content/sound_bank.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "content/scenes.h"

namespace content {

SoundBank::SoundBank() = default;

SoundBank::~SoundBank() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

const std::vector<std::string>& SoundBank::order_of_need() {
    static const std::vector<std::string> order = {
        "UIButtonClickSound", "music/splash", "RedeemDbSound",   "RateDbSound", "music/menu",    "TileTapeClikSound",
        "MergedTooenSound",   "music/play",   "MagicAppluSound", "InapDBSound", "GreatJobSound", "GameOverSound",
    };
    return order;
}

bool SoundBank::make_block() {
    const std::vector<std::string>& order = order_of_need();
    if (all_made_) return false;
    if (!making_) {
        making_name_ = order[next_++];
        making_.emplace(making_name_);
    }
    ++blocks_made_;
    if (making_->step()) {
        auto pcm = std::make_shared<const Pcm>(making_->take());
        making_.reset();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!let_go_.count(making_name_)) made_[making_name_] = std::move(pcm);
            while (next_ < order.size() && let_go_.count(order[next_])) ++next_;
        }
        if (next_ >= order.size()) all_made_ = true;
    }
    return true;
}

void SoundBank::scene_started(const std::string& scene) {
    if (scene == kSplashScene) return;
    std::lock_guard<std::mutex> lock(mutex_);
    let_go_.insert("music/splash");
    made_.erase("music/splash");
}

bool SoundBank::start_worker() {
    if (worker_.joinable()) return true;
    try {
        worker_ = std::thread([this] {
            while (!stop_ && make_block()) {
            }
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool SoundBank::make_blocks(size_t blocks) {
    if (worker_.joinable()) return all_made_;
    for (size_t i = 0; i < blocks && make_block(); ++i) {
    }
    return all_made_;
}

bool SoundBank::make_for(std::chrono::steady_clock::duration budget) {
    if (worker_.joinable()) return all_made_;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    while (make_block() && std::chrono::steady_clock::now() < deadline) {
    }
    return all_made_;
}

bool SoundBank::make_after_frame(std::chrono::steady_clock::duration frame_work,
                                 std::chrono::steady_clock::duration since_last_frame_end) {
    using Duration = std::chrono::steady_clock::duration;
    const Duration slice =
        std::min<Duration>({kMostPerFrame, kFrameBudget - frame_work, kLongestFrameGap - since_last_frame_end});
    if (slice < kSmallestSlice) return all_made_;
    return make_for(slice);
}

void SoundBank::finish() {
    if (worker_.joinable()) worker_.join();
    while (make_block()) {
    }
}

std::shared_ptr<const Pcm> SoundBank::ready(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = made_.find(name);
    return it == made_.end() ? nullptr : it->second;
}

size_t SoundBank::bytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t total = 0;
    for (const auto& [name, pcm] : made_) total += pcm->samples.size() * sizeof(int16_t);
    return total;
}

}  // namespace content
