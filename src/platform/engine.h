// The engine: one process-wide world of scene nodes and the frame that runs it.
//
// One frame (Engine::frame), in this order:
//   1. the clock advances by the frame's duration;
//   2. input: the ad overlay takes its clicks, buttons and sliders take theirs, then the
//      pointer's enter / leave / press events reach the collider under it;
//   3. pending starts, then every script's every-frame step;
//   4. delayed calls and timed sequences that are due, earliest first;
//   5. tweens and animators;
//   6. the ad service;
//   7. removals requested during the frame take effect;
//   8. a requested scene load happens.
// Work added during a phase's walk (a new script, a delayed call due at once) waits for the
// next frame. The engine never blocks and never owns the main loop: a backend calls frame().
//
// Hit-test order: among enabled colliders of nodes active in the hierarchy whose box holds
// the point, the one with the smallest world z comes first (nearest the viewer); on equal
// z, the most recently created node comes first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ads.h"
#include "platform/draw_list.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/random.h"

namespace platform {

enum class Orientation { Portrait, LandscapeLeft };
enum class SleepTimeout { SystemSetting, NeverSleep };

struct Screen {
    int width = 1080, height = 1920;  // pixels
    Orientation orientation = Orientation::Portrait;
    SleepTimeout sleep = SleepTimeout::SystemSetting;
};

// A one-shot or music event for the audio backend and for tests.
struct PlayedSound {
    std::string clip;
    float volume = 1;
    std::string source;  // node name of the audio source
};

using SceneBuilder = std::function<void()>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- nodes ----
    // While a build scope is open, scripts added to nodes are not created yet; closing the
    // outermost scope creates and enables them, tree by tree (scenes and copies build so,
    // so that a script's fields are set before its first event).
    void begin_build() { ++building_; }
    void end_build();
    NodeRef create(const std::string& name, NodeRef parent = {});
    // Deep copy of a node and its subtree with their parts and scripts (field values
    // included); the copy is named "<name>(Clone)" and placed under `parent` at the
    // source's local position. Its scripts are created at once when it is active.
    NodeRef copy(NodeRef source, NodeRef parent = {});
    // Removal at the end of the current frame (or after `delay_seconds`); until then the
    // node is still its parent's child. Removing twice is harmless.
    void remove(NodeRef node, double delay_seconds = 0);
    // First node active in the hierarchy with this name, in creation order.
    NodeRef find(const std::string& name) const;
    // Any node with this name, active or not.
    NodeRef find_any(const std::string& name) const;
    void keep_across_scene_loads(NodeRef node);  // moves it to the top level
    const std::vector<NodeRef>& roots() const { return roots_; }
    int node_count() const { return live_nodes_; }
    Node* resolve(NodeRef ref) const;

    // ---- frame ----
    void frame(double dt, const InputState& input);
    double time() const { return now_; }
    double frame_duration() const { return dt_; }
    uint64_t frame_count() const { return frame_count_; }
    static constexpr double kTimeEpsilon = 1e-6;  // a wait of 0.2 s is due after 12 frames of 1/60

    // ---- timers (used through Script::invoke / start_sequence) ----
    void invoke(Script& script, const std::string& method, double seconds);
    void start_sequence(Script& script, Task task);
    void schedule_resume(Task::Handle h, double seconds);   // seconds < 0: next frame
    int pending_timers() const { return static_cast<int>(timers_.size()); }
    int running_sequences() const { return static_cast<int>(sequences_.size()); }

    // ---- tweens ----
    // Move (world x and y; z is kept) or scale (x and y; z is kept) a node over a time.
    // Eased out (cubic: 1 - (1 - t)^3), no looping. When it ends, `on_complete` (if any)
    // is called on the scripts of the tweened node only.
    void tween_move(NodeRef node, Vec2 target, double seconds, const std::string& on_complete = "");
    void tween_scale(NodeRef node, Vec2 target, double seconds, const std::string& on_complete = "");
    int running_tweens() const { return static_cast<int>(tweens_.size()); }
    static float ease(float t) { float u = 1 - t; return 1 - u * u * u; }

    // ---- hit tests ----
    NodeRef first_collider_at(Vec2 world_point) const;
    std::vector<NodeRef> colliders_at(Vec2 world_point) const;
    // The interface node a press at this pixel reaches (a button, a slider or a picture that
    // stops the pointer); none when the press goes through to the world.
    NodeRef ui_at(Vec2 pixel) const { return ui_hit(pixel); }

    // ---- input ----
    const InputState& input() const { return input_; }
    bool key_down(int code) const;
    bool back_key_down() const { return key_down(kBackKey); }
    NodeRef hovered_collider() const { return hovered_; }
    // Button presses as the pointer makes them, for tools that click by name.
    void click_button(NodeRef button);
    void press_button(NodeRef button);
    void release_button(NodeRef button);
    void set_slider(NodeRef slider, float value);

    // ---- camera and screen ----
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    NodeRef main_camera() const;
    float camera_aspect() const;
    Vec3 screen_to_world(Vec2 pixel) const;  // depth 0
    Vec2 world_to_screen(Vec3 world) const;
    // Screen rectangle of a user-interface node (x, y, w, h in pixels); false when it has none.
    bool ui_rect(NodeRef node, float& x, float& y, float& w, float& h) const;
    float canvas_scale(NodeRef canvas_node) const;
    void build_draw_list(DrawList& out) const;

    // ---- audio ----
    void play_one_shot(NodeRef source, const std::string& clip);
    std::vector<PlayedSound> take_played_sounds();
    // Looping sources that play now (active, playing), for the audio backend.
    std::vector<PlayedSound> music_playing() const;

    // ---- scenes ----
    void register_scene(const std::string& name, SceneBuilder builder);  // build order
    void load_scene(const std::string& name);  // at the end of the frame
    void load_scene(int build_index);
    void load_scene_now(const std::string& name);  // before the first frame
    const std::string& scene_name() const { return scene_name_; }
    int scene_index() const { return scene_index_; }
    int scene_count() const { return static_cast<int>(scenes_.size()); }
    bool has_scene(const std::string& name) const;

    // ---- app ----
    void pause(bool paused);  // pause handlers, then the store is written
    void quit();              // quit handlers, then the store is written
    bool quit_requested() const { return quit_requested_; }
    void open_address(const std::string& address);
    std::function<void(const std::string&)> on_open_address;  // set by the backend
    std::vector<std::string> opened_addresses;

    Prefs& prefs() { return prefs_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    AdService& ads() { return ads_; }

private:
    friend class Node;
    struct Slot {
        std::unique_ptr<Node> node;
        uint32_t generation = 1;
    };
    struct Timer {
        double due;
        uint64_t seq;
        uint64_t min_frame = 0;     // not before this frame (a wait of one frame)
        NodeRef owner;
        Script* script = nullptr;   // delayed call
        std::string method;
        uint64_t sequence = 0;      // resume of this sequence
        bool removal = false;       // delayed removal of owner
        bool operator>(const Timer& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct Tween {
        NodeRef node;
        bool scale;
        Vec2 from, to;
        double start, seconds;
        std::string on_complete;
    };
    struct Sequence {
        Task::Handle handle;
        NodeRef owner;
    };

    NodeRef allocate(const std::string& name);
    void free_subtree(NodeRef ref);
    void attach(Node& node, NodeRef parent);
    void detach_from_parent(Node& node);
    void refresh_active(Node& node, bool was_active);
    void fire_created(Node& node);  // creates and enables scripts of an active subtree
    void register_script(Node& node, Script& s);
    void handle_input();
    void run_scripts();
    void run_timers();
    void run_tweens_and_animators();
    void flush_removals();
    void perform_scene_load();
    void build_scene(int index);
    void end_sequence(uint64_t id);
    NodeRef ui_hit(Vec2 pixel) const;
    // Every interface node active in the hierarchy, in drawing order, with its screen
    // rectangle and the pixel size of one canvas unit of its text.
    using UiVisitor = std::function<void(const Node&, float x, float y, float w, float h, float font_scale)>;
    void walk_ui(const UiVisitor& visit) const;
    void deliver_pointer(NodeRef target, void (Script::*event)());

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_slots_;
    std::vector<NodeRef> roots_;
    std::vector<NodeRef> pending_removals_;
    std::vector<std::pair<Script*, NodeRef>> scripts_;  // creation order
    bool scripts_dirty_ = false;
    int live_nodes_ = 0;
    uint64_t next_serial_ = 1;
    int building_ = 0;

    std::priority_queue<Timer, std::vector<Timer>, std::greater<Timer>> timers_;
    uint64_t next_timer_seq_ = 1;
    std::unordered_map<uint64_t, Sequence> sequences_;
    uint64_t next_sequence_id_ = 1;
    std::vector<Tween> tweens_;

    InputState input_;
    NodeRef hovered_, pressed_button_, dragged_slider_;
    Screen screen_;
    std::vector<PlayedSound> played_;

    std::vector<std::pair<std::string, SceneBuilder>> scenes_;
    std::string scene_name_;
    int scene_index_ = -1;
    int pending_scene_ = -1;

    double now_ = 0, dt_ = 0;
    uint64_t frame_count_ = 0;
    bool quit_requested_ = false;

    Prefs prefs_;
    Random random_;
    Log log_;
    AdService ads_;
};

// The process-wide engine.
Engine& engine();
// A fresh process: a new engine and every registered static reset (tests, the simulator).
void reset_process();
void on_process_reset(std::function<void()> reset);
// Called at every scene load, after the old scene's nodes are gone and before the new scene
// is built. Process-wide, like the statics it serves: kept across reset_process().
void on_scene_load(std::function<void()> handler);

}  // namespace platform
