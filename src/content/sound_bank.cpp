/*
 * Makes the clips one after another, on a worker thread or in slices on the caller's thread, and
 * keeps the finished ones for ready(). Both ways run make_block(), which takes a name from
 * to_make_, steps a ClipMaker and files the result in made_. scene_started() moves a scene's tune
 * to the front and lets go of earlier tunes. mutex_ guards the queue and the finished clips, but
 * not making_, which belongs to whichever thread is making blocks.
 */
#include "content/sound_bank.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "content/scenes.h"

namespace content {

namespace {

// The scenes that play a tune, in the order the game first shows them.
const std::vector<std::pair<std::string, std::string>>& scene_tunes() {
    static const std::vector<std::pair<std::string, std::string>> tunes = {
        {kSplashScene, "music/splash"}, {kMainMenuScene, "music/menu"}, {kPlayScene, "music/play"}};
    return tunes;
}

}  // namespace

SoundBank::SoundBank() : to_make_(order_of_need().begin(), order_of_need().end()) {}

SoundBank::~SoundBank() {
#ifndef TOON_NO_THREADS
    {
        // Setting stop_ under the lock keeps the worker from missing the wake-up between testing
        // its condition and going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
#endif
}

bool SoundBank::worker_running() const {
#ifdef TOON_NO_THREADS
    return false;
#else
    return worker_.joinable();
#endif
}

// Both callers hold mutex_, which finish() also holds while it tests its condition.
void SoundBank::made_all() {
    all_made_ = true;
#ifndef TOON_NO_THREADS
    made_all_.notify_all();
#endif
}

const std::vector<std::string>& SoundBank::order_of_need() {
    static const std::vector<std::string> order = {
        "UIButtonClickSound", "music/splash", "RedeemDbSound",   "RateDbSound", "music/menu",    "TileTapeClikSound",
        "MergedTooenSound",   "music/play",   "MagicAppluSound", "InapDBSound", "GreatJobSound", "GameOverSound",
    };
    return order;
}

std::string SoundBank::tune_of(const std::string& scene) {
    for (const auto& [name, tune] : scene_tunes())
        if (name == scene) return tune;
    return "";
}

// Call with mutex_ held: it also changes the queue, dropping let-go names from the front. Those
// further back stay until they get there.
bool SoundBank::anything_to_make() {
    while (!to_make_.empty() && let_go_.count(to_make_.front())) to_make_.pop_front();
    return !to_make_.empty();
}

bool SoundBank::make_block() {
    // making_ outlives the call, so one clip is spread over many calls. The lock is dropped before
    // the synthesis, so ready() never waits for a block.
    if (!making_) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!anything_to_make()) {
                made_all();
                return false;
            }
            making_name_ = in_making_ = to_make_.front();
            to_make_.pop_front();
        }
        making_.emplace(making_name_);
    }
    ++blocks_made_;
    if (making_->step()) {
        auto pcm = std::make_shared<const Pcm>(making_->take());
        making_.reset();
        std::lock_guard<std::mutex> lock(mutex_);
        // A clip let go while it was being made runs to its end and is dropped here.
        if (!let_go_.count(making_name_)) made_[making_name_] = std::move(pcm);
        in_making_.clear();
        if (!anything_to_make()) made_all();
    }
    return true;
}

void SoundBank::scene_started(const std::string& scene) {
    if (scene == kSplashScene) return;
    const auto& tunes = scene_tunes();
    const auto at = std::find_if(tunes.begin(), tunes.end(), [&](const auto& t) { return t.first == scene; });
    // The tunes of the scenes before this one go; a scene without a tune comes after the splash.
    const size_t own_at = at == tunes.end() ? 1 : static_cast<size_t>(at - tunes.begin());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // For "GAMEPLAY" own_at is 2, so the splash and menu tunes go. On a return to "MainMenu"
        // its tune is no longer in made_ and is queued again below.
        for (size_t i = 0; i < own_at; ++i) {
            let_go_.insert(tunes[i].second);
            made_.erase(tunes[i].second);
        }
        if (at == tunes.end()) return;
        const std::string& own = at->second;
        let_go_.erase(own);
        // A tune still in the making needs no queueing: with its name out of let_go_, make_block()
        // will keep it.
        if (made_.count(own) || in_making_ == own) return;
        std::erase(to_make_, own);
        to_make_.push_front(own);
        all_made_ = false;
    }
#ifndef TOON_NO_THREADS
    wake_.notify_one();
#endif
}

bool SoundBank::start_worker() {
#ifdef TOON_NO_THREADS
    return false;
#else
    if (worker_.joinable()) return true;
    try {
        worker_ = std::thread([this] {
            while (!stop_) {
                if (make_block()) continue;
                std::unique_lock<std::mutex> lock(mutex_);
                // The condition looks at the queue again under the lock, so a tune queued since
                // make_block() returned false is not slept through.
                wake_.wait(lock, [this] { return stop_ || anything_to_make(); });
            }
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
#endif
}

bool SoundBank::make_blocks(size_t blocks) {
    // With a worker running this only reports, since two threads must not step making_ at once.
    if (worker_running()) return all_made_;
    for (size_t i = 0; i < blocks && make_block(); ++i) {
    }
    return all_made_;
}

bool SoundBank::make_for(std::chrono::steady_clock::duration budget) {
    if (worker_running()) return all_made_;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    // The clock is read after each block, so even a zero budget makes one block, and the last may
    // overrun the deadline.
    while (make_block() && std::chrono::steady_clock::now() < deadline) {
    }
    return all_made_;
}

bool SoundBank::make_after_frame(std::chrono::steady_clock::duration frame_work,
                                 std::chrono::steady_clock::duration since_last_frame_end) {
    using Duration = std::chrono::steady_clock::duration;
    // A term turns negative once its limit is passed, which pulls the slice down with it.
    const Duration slice =
        std::min<Duration>({kMostPerFrame, kFrameBudget - frame_work, kLongestFrameGap - since_last_frame_end});
    if (slice < kSmallestSlice) return all_made_;
    return make_for(slice);
}

void SoundBank::finish() {
#ifndef TOON_NO_THREADS
    if (worker_.joinable()) {
        std::unique_lock<std::mutex> lock(mutex_);
        // An empty queue is not enough: the last name leaves it when its clip is begun, and
        // in_making_ stays set until that clip is filed.
        made_all_.wait(lock, [this] { return !anything_to_make() && in_making_.empty(); });
        return;
    }
#endif
    while (make_block()) {
    }
}

// Null until the clip is made. The caller shares ownership, so a clip in use outlives its removal
// by scene_started().
std::shared_ptr<const Pcm> SoundBank::ready(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = made_.find(name);
    return it == made_.end() ? nullptr : it->second;
}

size_t SoundBank::bytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t total = 0;
    // Two bytes a sample: the 16 seconds of "music/play" at 44100 a second come to 1411200 bytes.
    for (const auto& [name, pcm] : made_) total += pcm->samples.size() * sizeof(int16_t);
    return total;
}

}  // namespace content
