// The parts a node can carry: drawing, hit area, widgets, animation, audio, camera.
// All plain data; the engine reads them every frame.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/math.h"
#include "platform/node_ref.h"

namespace platform {

// Argument of a method called by name (button bindings, delayed calls).
using Arg = std::variant<std::monostate, bool, int, float, std::string, NodeRef>;

// "Call method M on the scripts of node N": how buttons and sliders reach game code.
struct Binding {
    NodeRef target;
    std::string method;
    Arg arg;
    explicit operator bool() const { return !method.empty(); }
};

// --- world (seen through the camera) ---

struct Sprite {
    std::string picture;  // picture key, drawn by content code
    Vec2 size{1, 1};      // world units at scale 1
    bool visible = true;  // display switch
    int order = 0;        // sorting order: higher draws later (on top)
    Color tint;
    bool grey = false;   // grey-scale effect
    bool shine = false;  // shine effect (its enabled flag)
};

struct Collider {
    bool enabled = true;
    Vec2 size{1, 1};  // world units at scale 1
    Vec2 offset;
};

struct Line {
    Vec3 a, b;  // world points, set once
    std::string material;
    int order = 5;
    float width = 0.08f;
};

struct Camera {
    float ortho_size = 5;         // half the visible height in world units
    std::optional<float> aspect;  // width / height; the screen's when not set
    bool main = true;
};

// --- user interface (screen space, under a node with a CanvasScaler) ---

struct CanvasScaler {
    Vec2 reference{1080, 1920};  // design resolution in canvas units
    float match = 0.5f;          // 0 = follow the screen's width, 1 = its height
    int sort_order = 0;          // canvases draw in this order
};

// Placement inside the parent's rectangle. Canvas units, y grows downwards.
struct RectTransform {
    Vec2 anchor{0.5f, 0.5f};  // point of the parent rectangle (0,0 top left, 1,1 bottom right)
    Vec2 position;            // offset from the anchor
    Vec2 size{100, 100};
    bool stretch = false;  // fill the parent rectangle (anchor, position and size ignored)
};

struct Text {
    std::string value;
    float font_size = 48;  // canvas units
    Color color;
    int align = 0;  // -1 left, 0 centre, 1 right
    bool bold = true;
};

struct Image {
    std::string picture;
    Color tint;
    bool blocks_pointer = true;  // the pointer cannot reach the world through it
    bool grey = false;
};

struct Slider {
    float value = 1, min = 0, max = 1;
    Binding on_change;  // called with the new value (float) after every change
};

struct Button {
    Binding on_click;        // pressed and released over the button
    Binding on_down, on_up;  // press and release (press-and-hold buttons)
    bool interactable = true;
    Vec2 min_tap;  // canvas units: the tap area grows round the picture to at least this size
};

// Authored animation, reduced to what the game drives: an enabled flag, triggers by name,
// the clip count of its controller, and an optional event at the end of its main clip.
struct Animator {
    bool enabled = true;
    int clip_count = 0;
    float length = 0;       // main clip length in seconds; 0 = no main clip
    std::string end_event;  // method called on the node's scripts when it ends
    float time = 0;         // time into the main clip
    bool ended = false;
    std::string trigger_clip;  // clip started by the latest trigger, while it plays
    float trigger_left = 0;
    // How often each trigger was set (through the node's part), by name in the order first set:
    // a count, so that a toon that blinks for hours keeps a few bytes.
    struct TriggerCount {
        std::string name;
        int times = 0;
        bool operator==(const TriggerCount&) const = default;
    };
    std::vector<TriggerCount> triggers;
    int triggers_set() const {
        int n = 0;
        for (const TriggerCount& t : triggers) n += t.times;
        return n;
    }
    static constexpr float kTriggerClipSeconds = 0.15f;
};

struct AudioSource {
    std::string clip;  // looping clip (music), if any
    float volume = 1;
    bool loop = false;
    bool playing = false;  // a looping source plays while its node is active
};

}  // namespace platform
