// A window's or a page's input events gathered into one frame of input at a time: the same
// piece for the desktop window and the browser.
//
// Pointer changes are kept in the order they happened. A frame takes them up to and
// including the first press or release, and the rest waits for the next frame: a click
// faster than a frame still reaches the game as a press and then a release, each where it
// happened. The first finger down drives the primary pointer until it lifts; a mouse drives
// it too. A lifted finger leaves the pointer where it lifted, as a phone does: the leave a
// browser sends after every touch is not the pointer leaving the screen (it would take the
// shot a tap starts away from its column). Keys and touch phases last one frame.
#pragma once

#include <deque>

#include "platform/input.h"

namespace platform {

class InputEvents {
public:
    void mouse_move(Vec2 at);
    void mouse_down(Vec2 at);
    void mouse_up(Vec2 at);
    void pointer_left();  // the pointer left the screen (ignored after a finger, see above)
    void finger_down(int id, Vec2 at);
    void finger_move(int id, Vec2 at);
    void finger_up(int id, Vec2 at);
    // The finger was taken away (the browser took the gesture): it lifts off the screen, so
    // that whatever it pressed is released without a click.
    void finger_cancel(int id);
    void key_down(int code);

    // The next frame's input, from the events so far.
    InputState take_frame();
    bool pending() const { return !pending_.empty(); }

private:
    struct PointerEvent {
        enum class Kind { Move, Down, Up, Leave } kind;
        Vec2 position;
    };
    void mouse(const PointerEvent& e);
    void touch(int id, Vec2 at, TouchPhase phase);

    InputState state_;
    std::deque<PointerEvent> pending_;
    int primary_finger_ = 0;
    bool finger_down_ = false;
    bool by_finger_ = false;  // a finger moved the pointer last
};

}  // namespace platform
