// Events gathered into frames of input, as the desktop window and the browser feed them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input_events.h"

using namespace platform;

namespace {

// What the pointer does in one frame.
struct Frame {
    // A row lists these in order: down, up, held, present, position. The press frame counts as
    // held, the release frame does not.
    bool down = false, up = false, held = false, present = true;
    Vec2 at;
};

struct Case {
    const char* name;
    std::function<void(InputEvents&)> events;  // all before the first frame
    std::vector<Frame> frames;
};

constexpr Vec2 kA{10, 20}, kB{30, 40};

const Case kCases[] = {
    {"a click faster than a frame is a press, then a release",
     [](InputEvents& in) {
         // Both events come before the first frame, yet the release waits for the second, so a
         // game that looks once a frame sees each of them.
         in.mouse_down(kA);
         in.mouse_up(kA);
     },
     {{true, false, true, true, kA}, {false, true, false, true, kA}, {false, false, false, true, kA}}},
    {"a lifted finger leaves the pointer where it lifted: the leave a browser sends after a touch is no leave",
     [](InputEvents& in) {
         in.finger_down(7, kA);
         in.finger_up(7, kA);
         in.pointer_left();
     },
     {{true, false, true, true, kA}, {false, true, false, true, kA}, {false, false, false, true, kA}}},
    {"a mouse that leaves the screen takes the pointer away, after its click",
     [](InputEvents& in) {
         // The leave and the move wait behind the release. By frame 3 the move has brought the
         // pointer back at kB, so that frame reports it present; the next row shows a leave with
         // no move after it.
         in.mouse_down(kA);
         in.mouse_up(kA);
         in.pointer_left();
         in.mouse_move(kB);
     },
     {{true, false, true, true, kA}, {false, true, false, true, kA}, {false, false, false, true, kB}}},
    {"a mouse that leaves between frames",
     [](InputEvents& in) {
         // An absent pointer keeps its last position, kB.
         in.mouse_move(kB);
         in.pointer_left();
     },
     {{false, false, false, false, kB}}},
    {"a press happens where the pointer went down, the moves after it wait",
     [](InputEvents& in) {
         // Frame 1 is at kA because the press overrides the earlier move. The later move is held
         // back and shows in frame 2, together with the release at kB.
         in.mouse_move(kB);
         in.mouse_down(kA);
         in.mouse_move(kB);
         in.mouse_up(kB);
     },
     {{true, false, true, true, kA}, {false, true, false, true, kB}}},
    {"only the first finger drives the pointer",
     [](InputEvents& in) {
         // The second finger's move and lift at 0,0 leave no trace: the pointer stays at kA, and
         // the release comes from finger 1.
         in.finger_down(1, kA);
         in.finger_down(2, kB);
         in.finger_move(2, {0, 0});
         in.finger_up(2, {0, 0});
         in.finger_up(1, kA);
     },
     {{true, false, true, true, kA}, {false, true, false, true, kA}}},
    {"a cancelled finger lifts off the screen: no click",
     [](InputEvents& in) {
         // The release is still reported, so the press does not stay held, but with present false
         // in the same frame; that is how a cancel differs from a lift.
         in.finger_down(3, kA);
         in.finger_cancel(3);
     },
     {{true, false, true, true, kA}, {false, true, false, false, kA}}},
    {"a release without a press changes nothing but the position",
     [](InputEvents& in) { in.mouse_up(kB); },
     {{false, false, false, true, kB}}},
};

TEST(InputEvents, FramesOfInput) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new queue for each row, so no press or finger carries over from the row before.
        InputEvents in;
        c.events(in);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            const InputState s = in.take_frame();
            const Frame& f = c.frames[i];
            EXPECT_EQ(s.pointer_down, f.down);
            EXPECT_EQ(s.pointer_up, f.up);
            EXPECT_EQ(s.pointer_held, f.held);
            EXPECT_EQ(s.pointer_present, f.present);
            EXPECT_EQ(s.pointer.x, f.at.x);
            EXPECT_EQ(s.pointer.y, f.at.y);
        }
        // Whatever was held back must be used up by the frames listed, so a row needs as many
        // frames as its events spread over.
        EXPECT_FALSE(in.pending());
    }
}

TEST(InputEvents, KeysAndTouchPhasesLastOneFrame) {
    InputEvents in;
    // A key is reported as an event and is gone from the second frame, while a finger stays
    // listed, with a changing phase, until it lifts.
    in.key_down(kBackKey);
    in.finger_down(1, kA);
    InputState s = in.take_frame();
    EXPECT_EQ(s.keys_down, std::vector<int>{kBackKey});
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);

    in.finger_move(1, kB);  // a move in the frame it began keeps "began" until seen: here seen
    s = in.take_frame();
    EXPECT_TRUE(s.keys_down.empty());
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(s.touches[0].position.x, kB.x);

    // No event came since the last frame, so the finger is still listed, now as Stationary.
    s = in.take_frame();
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Stationary);

    // A lifted finger is listed for one more frame, as Ended, so its end can be seen; the take
    // after that finds no touches.
    in.finger_up(1, kB);
    s = in.take_frame();
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(in.take_frame().touches.empty());
}

}  // namespace
