/*
 * The event calls only record: pointer changes join a queue, while touches and keys go straight
 * into the state being built, and take_frame turns both into one InputState. That state carries
 * over, so position, presence and the held flag survive a frame without events. Keys and touches
 * are not queued, so the next frame hands them all over even when pointer events have to wait.
 */
#include "platform/input_events.h"

#include <algorithm>

namespace platform {

void InputEvents::mouse_move(Vec2 at) { mouse({PointerEvent::Kind::Move, at}); }
void InputEvents::mouse_down(Vec2 at) { mouse({PointerEvent::Kind::Down, at}); }
void InputEvents::mouse_up(Vec2 at) { mouse({PointerEvent::Kind::Up, at}); }

void InputEvents::mouse(const PointerEvent& e) {
    by_finger_ = false;
    pending_.push_back(e);
}

void InputEvents::pointer_left() {
    // by_finger_ stays set after the finger lifts, until the next mouse event, so a late leave is
    // still dropped.
    if (!by_finger_) pending_.push_back({PointerEvent::Kind::Leave, {}});
}
void InputEvents::key_down(int code) { state_.keys_down.push_back(code); }

void InputEvents::finger_down(int id, Vec2 at) {
    touch(id, at, TouchPhase::Began);
    // A further finger is recorded as a touch only, and does not take over when the primary one
    // lifts.
    if (finger_down_) return;
    finger_down_ = by_finger_ = true;
    primary_finger_ = id;
    pending_.push_back({PointerEvent::Kind::Down, at});
}

void InputEvents::finger_move(int id, Vec2 at) {
    touch(id, at, TouchPhase::Moved);
    if (finger_down_ && id == primary_finger_) pending_.push_back({PointerEvent::Kind::Move, at});
}

void InputEvents::finger_up(int id, Vec2 at) {
    touch(id, at, TouchPhase::Ended);
    if (!finger_down_ || id != primary_finger_) return;
    finger_down_ = false;
    pending_.push_back({PointerEvent::Kind::Up, at});
}

void InputEvents::finger_cancel(int id) {
    auto it = std::find_if(state_.touches.begin(), state_.touches.end(), [&](const Touch& t) { return t.id == id; });
    if (it != state_.touches.end()) touch(id, it->position, TouchPhase::Canceled);
    if (!finger_down_ || id != primary_finger_) return;
    finger_down_ = false;
    // Leave must come before Up: with the pointer absent, take_frame ignores the Up's empty
    // position instead of jumping to 0, 0.
    pending_.push_back({PointerEvent::Kind::Leave, {}});
    pending_.push_back({PointerEvent::Kind::Up, {}});
}

void InputEvents::touch(int id, Vec2 at, TouchPhase phase) {
    auto it = std::find_if(state_.touches.begin(), state_.touches.end(), [&](const Touch& t) { return t.id == id; });
    if (it == state_.touches.end()) {
        if (phase == TouchPhase::Began) state_.touches.push_back(Touch{id, at, phase});
        return;
    }
    it->position = at;
    // A touch that began in this frame keeps "began" until the game saw it.
    if (it->phase != TouchPhase::Began || phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
        it->phase = phase;
}

InputState InputEvents::take_frame() {
    state_.pointer_down = state_.pointer_up = false;
    // Down at 20, Up at 20, Move to 30 takes three frames: pressed at 20, released at 20, then at
    // 30.
    while (!pending_.empty()) {
        const PointerEvent e = pending_.front();
        pending_.pop_front();
        if (e.kind == PointerEvent::Kind::Leave) {
            state_.pointer_present = false;
        } else if (e.kind != PointerEvent::Kind::Up || state_.pointer_present) {
            // A release off the screen (a cancelled finger) leaves the pointer where it is.
            state_.pointer = e.position;
            state_.pointer_present = true;
        }
        // A Down while already held only moves the pointer and does not end the frame.
        if (e.kind == PointerEvent::Kind::Down && !state_.pointer_held) {
            state_.pointer_down = state_.pointer_held = true;
            break;
        }
        if (e.kind == PointerEvent::Kind::Up && state_.pointer_held) {
            state_.pointer_up = true;
            state_.pointer_held = false;
            break;
        }
    }
    InputState frame = state_;
    // What lasts one frame.
    state_.keys_down.clear();
    std::erase_if(state_.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // The copy keeps this frame's phases; from here on a later move may replace the phase, as it
    // is no longer Began.
    for (Touch& t : state_.touches) t.phase = TouchPhase::Stationary;
    return frame;
}

}  // namespace platform
