// The key codes a backend puts into InputState::keys_down. The back key keeps its code 27;
// the others are the game's own numbers, the same for every backend: a backend maps its
// keyboard's and its gamepads' events to them (Escape and Backspace, a gamepad's B and
// Start are all the back key).
#pragma once

namespace platform::keys {

constexpr int kBack = 27;
constexpr int kLeft = 1001;
constexpr int kRight = 1002;
constexpr int kUp = 1003;
constexpr int kDown = 1004;
constexpr int kTab = 1005;
constexpr int kShiftTab = 1006;
constexpr int kEnter = 1007;
constexpr int kSpace = 1008;
constexpr int kDigit1 = 1011;  // kDigit1 + n - 1 for the digit n, 1 to 9
constexpr int kUndo = 1021;    // U
constexpr int kMagic = 1022;   // M
constexpr int kStore = 1023;   // S
// A gamepad's: its directions move the selection or the focus and never shoot; A shoots
// or presses; X and Y are undo and the magic stick.
constexpr int kPadLeft = 1031;
constexpr int kPadRight = 1032;
constexpr int kPadUp = 1033;
constexpr int kPadDown = 1034;
constexpr int kPadA = 1035;

constexpr int digit(int n) { return kDigit1 + n - 1; }

}  // namespace platform::keys
