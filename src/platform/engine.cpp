#include "platform/engine.h"

#include "platform/ads.h"
#include "platform/animators.h"
#include "platform/audio.h"
#include "platform/hit_tests.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scenes.h"
#include "platform/services.h"
#include "platform/timers.h"
#include "platform/tweens.h"
#include "platform/ui_layout.h"
#include "platform/view.h"

namespace platform {

namespace {
std::vector<std::function<void()>>& static_resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

Engine* detail::current_engine = nullptr;

Engine& detail::first_engine() {
    if (!current_engine) current_engine = new Engine();
    return *current_engine;
}

// Here, beside the engine, so that the look-up of the slot is inlined.
Node* NodeRef::get() const { return index == 0 ? nullptr : engine().tree().resolve(*this); }

void reset_process() {
    delete detail::current_engine;
    detail::current_engine = new Engine();
    for (auto& reset : static_resets()) reset();
}

void on_process_reset(std::function<void()> reset) { static_resets().push_back(std::move(reset)); }

Engine::Engine()
    : prefs_(std::make_unique<Prefs>()),
      random_(std::make_unique<Random>()),
      log_(std::make_unique<Log>()),
      ads_(std::make_unique<AdService>()),
      timers_(std::make_unique<Timers>(clock_, tree_, *log_)),
      tweens_(std::make_unique<Tweens>(clock_)),
      animators_(std::make_unique<Animators>(tree_)),
      view_(std::make_unique<View>(tree_)),
      ui_(std::make_unique<UiLayout>(tree_, *view_)),
      hits_(std::make_unique<HitTests>(tree_, *ui_)),
      input_(std::make_unique<Input>(*hits_, *ui_, *view_, *ads_, *log_)),
      scenes_(std::make_unique<Scenes>(tree_, *tweens_, *log_)),
      audio_(std::make_unique<Audio>(tree_)) {
    ads_->bind(log_.get());
    // What the timers keep for a node (its delayed calls, sequences, delayed removal) goes
    // with it; every other part holds weak handles that read as none once it is freed.
    tree_.on_free = [this](std::span<const NodeRef> nodes) { timers_->forget(nodes); };
}

Engine::~Engine() {
    // Sequences first, nodes last, while every part is still there.
    timers_->clear();
    tree_.clear();
}

void Engine::frame(double dt, const InputState& input) {
    // The clock first: every phase below reads this frame's time.
    clock_.advance(dt);
    // Input before the scripts, so that their steps see what the pointer and keys did.
    input_->handle(input);
    // Game logic: pending starts (before a script's first step), then every script's step.
    tree_.update_scripts(clock_.frame, clock_.dt);
    // Delayed calls and sequences after the steps: a call a step asks for without delay
    // still runs in this frame.
    timers_->run_due();
    // Tweens after the game logic: a node is drawn where its tween puts it.
    tweens_->step();
    // Animators after the tweens: an animation's end event sees this frame's tweens done.
    animators_->step(clock_.dt);
    // The ad service after the game: a load or a show asked for in this frame counts its time.
    ads_->tick(dt);
    // Removals last: anything removed earlier in the frame must still be found by the
    // phases after it.
    tree_.flush_removals();
    // A scene load after that, last of all: the next frame is the new scene's first.
    scenes_->load_pending();
}

void Engine::remove(NodeRef node, double delay_seconds) {
    if (delay_seconds > 0) timers_->remove_later(node, delay_seconds);
    else tree_.remove(node);
}

// ---------------------------------------------------------------- app

void Engine::pause(bool paused) {
    tree_.each_active_script([&](Script& s) { s.on_app_pause(paused); });
    if (paused) prefs_->flush();
}

void Engine::quit() {
    if (quit_requested_) return;
    tree_.each_active_script([](Script& s) { s.on_app_quit(); });
    prefs_->flush();
    quit_requested_ = true;
}

bool Engine::open_address(const std::string& address) {
    if (!is_openable_address(address)) {
        std::string shown;
        for (unsigned char c : address) shown += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
        log_->write("refused to open address: " + shown);
        return false;
    }
    opened_addresses.push_back(address);
    return !on_open_address || on_open_address(address);
}

}  // namespace platform
