// The desktop window's keys and gamepads as the game's key codes (platform/keys.h): arrows,
// A and D, digits, Tab and Shift+Tab, Enter, Space, U, M, S, and Escape or Backspace as the
// back key; game controllers through SDL's game controller API, plugged in at any time.
#pragma once

#include <SDL.h>

#include <vector>

namespace platform {

class InputEvents;

// The game's code for a key going down, 0 for a key the game does not take.
int key_code(const SDL_KeyboardEvent& key);

class SdlGamepads {
public:
    SdlGamepads() = default;
    ~SdlGamepads() { close(); }
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // After SDL's video started: controllers plugged in already announce themselves.
    void start();
    void close();  // before SDL quits
    // A controller's event as keys; false for an event that is no controller's.
    bool handle(const SDL_Event& e, InputEvents& input);

    static constexpr int kStickThreshold = 16000;  // of 32767: the stick is pushed

private:
    struct Pad {
        SDL_JoystickID id;
        SDL_GameController* controller;
        int stick_x = 0, stick_y = 0;  // -1, 0 or 1: where the left stick was pushed
    };
    std::vector<Pad> pads_;
    bool started_ = false;
};

}  // namespace platform
