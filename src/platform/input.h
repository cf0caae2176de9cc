// Input: what the backend fills in before a frame (InputState), and how the frame's input
// phase delivers it (Input).
//
// Delivery, in this order: an advertisement on screen takes every input (its close button
// or the back key closes it); else interface widgets take the pointer (a press on a button
// or a slider, then the release that clicks); then, where no interface node takes the
// pointer, the world collider under it sees leave / enter, then the press.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/node_ref.h"

namespace platform {

class AdService;
class HitTests;
class Log;
class Script;
class UiLayout;
class View;

constexpr int kBackKey = 27;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    Vec2 position;  // screen pixels, origin top left
    TouchPhase phase = TouchPhase::Began;
};

// What the keyboard's or a gamepad's player is shown: a ring drawn over the interface,
// in screen pixels (a focused button, the selected column, a toon the magic stick may strike).
struct KeyMark {
    float x = 0, y = 0, w = 0, h = 0;
    std::string picture;
};

// The game's answer to keys other than the back key (the shell's keyboard play), called by
// the input phase: `pointer_used` before a frame's press reaches anything, `keys` every frame
// (the keys that went down in it, often none) after the pointer's events were delivered.
class KeyHandler {
public:
    virtual ~KeyHandler() = default;
    virtual void pointer_used() = 0;
    virtual void keys(const std::vector<int>& keys_down) = 0;
    virtual void marks(std::vector<KeyMark>& out) const = 0;
};

struct InputState {
    Vec2 pointer;                 // primary pointer, screen pixels, origin top left
    bool pointer_present = true;  // false: the pointer is outside the screen
    bool pointer_down = false;    // went down in this frame
    bool pointer_up = false;      // was released in this frame
    bool pointer_held = false;    // is down
    std::vector<Touch> touches;
    std::vector<int> keys_down;  // key codes that went down in this frame
};

class Input {
public:
    Input(const HitTests& hits, const UiLayout& ui, const View& view, AdService& ads, Log& log)
        : hits_(hits), ui_(ui), view_(view), ads_(ads), log_(log) {}

    // The frame's input phase.
    void handle(const InputState& state);
    const InputState& state() const { return state_; }  // of this frame, as delivered
    bool key_down(int code) const;
    bool back_key_down() const { return key_down(kBackKey); }
    NodeRef hovered_collider() const { return hovered_.alive() ? hovered_ : NodeRef{}; }

    // Button presses as the pointer makes them, for tools that click by name.
    void click_button(NodeRef button);
    void press_button(NodeRef button);
    void release_button(NodeRef button);
    void set_slider(NodeRef slider, float value);
    // What the pointer's press on a world collider and its leaving do, for keys that play
    // as a finger would.
    void press_collider(NodeRef collider);
    void leave_collider(NodeRef collider);

    void set_key_handler(KeyHandler* handler) { key_handler_ = handler; }
    const KeyHandler* key_handler() const { return key_handler_; }

private:
    void give_to_ad();                    // an ad on screen takes the frame's input
    void deliver_to_widgets(NodeRef ui);  // ui: the interface node under the pointer, if any
    void deliver_to_world(NodeRef ui);
    void drag_slider(NodeRef slider);  // to the pointer's x along its rectangle
    void deliver_pointer(NodeRef target, void (Script::*event)());

    const HitTests& hits_;
    const UiLayout& ui_;
    const View& view_;
    AdService& ads_;
    Log& log_;
    InputState state_;
    NodeRef hovered_, pressed_button_, dragged_slider_;
    KeyHandler* key_handler_ = nullptr;
    bool world_held_off_ = false;  // the interface took the press at held_off_at_
    Vec2 held_off_at_;
};

}  // namespace platform
