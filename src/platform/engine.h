// The engine: one process-wide world of scene nodes, the parts that act on it (one concept
// each, in its own header) and the frame that runs them. Engine::frame() in engine.cpp is
// the table of contents of a frame; in short:
//   1. the clock advances by the frame's duration;
//   2. input (input.h): the ad overlay, interface widgets, then pointer events in the world;
//   3. pending starts, then every script's every-frame step (scene_tree.h);
//   4. delayed calls and timed sequences that are due, earliest first (timers.h);
//   5. tweens (tweens.h);
//   6. animators (animators.h);
//   7. the ad service (ads.h);
//   8. removals requested during the frame take effect (scene_tree.h);
//   9. a requested scene load happens (scenes.h).
// Work added during a phase's walk (a new script, a delayed call due at once) waits for the
// next frame. The engine never blocks and never owns the main loop: a backend calls frame().
//
// Include the header of each part you use: engine().tweens() needs "platform/tweens.h".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/scene_tree.h"

namespace platform {

class AdService;
class Animators;
class Audio;
class HitTests;
class Input;
class Log;
class Prefs;
class Random;
class Scenes;
class Timers;
class Tweens;
class UiLayout;
class View;
struct InputState;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- frame ----
    void frame(double dt, const InputState& input);
    const Clock& clock() const { return clock_; }
    double time() const { return clock_.now; }
    double frame_duration() const { return clock_.dt; }
    uint64_t frame_count() const { return clock_.frame; }

    // ---- the node operations used everywhere (the scene tree has the rest) ----
    NodeRef create(const std::string& name, NodeRef parent = {}) { return tree_.create(name, parent); }
    NodeRef copy(NodeRef source, NodeRef parent = {}) { return tree_.copy(source, parent); }
    // Removal at the end of the current frame, or after `delay_seconds`; until then the
    // node is still its parent's child. Removing twice is harmless.
    void remove(NodeRef node, double delay_seconds = 0);
    NodeRef find(const std::string& name) const { return tree_.find(name); }
    NodeRef find_any(const std::string& name) const { return tree_.find_any(name); }

    // ---- the parts ----
    SceneTree& tree() { return tree_; }
    const SceneTree& tree() const { return tree_; }
    Timers& timers() { return *timers_; }
    Tweens& tweens() { return *tweens_; }
    Animators& animators() { return *animators_; }
    View& view() { return *view_; }
    const View& view() const { return *view_; }
    const UiLayout& ui() const { return *ui_; }
    const HitTests& hits() const { return *hits_; }
    Input& input() { return *input_; }
    const Input& input() const { return *input_; }
    Scenes& scenes() { return *scenes_; }
    Audio& audio() { return *audio_; }
    Prefs& prefs() { return *prefs_; }
    Random& random() { return *random_; }
    Log& log() { return *log_; }
    AdService& ads() { return *ads_; }
    const AdService& ads() const { return *ads_; }

    // ---- app ----
    void pause(bool paused);  // pause handlers, then the store is written
    void quit();              // quit handlers, then the store is written
    bool quit_requested() const { return quit_requested_; }
    // False when the address is refused or the backend could not open it; true when it was
    // opened (without a backend: listed in opened_addresses only).
    bool open_address(const std::string& address);
    std::function<bool(const std::string&)> on_open_address;  // set by the backend
    std::vector<std::string> opened_addresses;

private:
    Clock clock_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Log> log_;
    std::unique_ptr<AdService> ads_;
    SceneTree tree_;
    std::unique_ptr<Timers> timers_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<Animators> animators_;
    std::unique_ptr<View> view_;
    std::unique_ptr<UiLayout> ui_;
    std::unique_ptr<HitTests> hits_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Scenes> scenes_;
    std::unique_ptr<Audio> audio_;
    bool quit_requested_ = false;
};

namespace detail {
extern Engine* current_engine;
Engine& first_engine();
}  // namespace detail

// The process-wide engine (made on first use).
inline Engine& engine() { return detail::current_engine ? *detail::current_engine : detail::first_engine(); }
// A fresh process: a new engine and every registered static reset (tests, the simulator).
void reset_process();
void on_process_reset(std::function<void()> reset);

}  // namespace platform
