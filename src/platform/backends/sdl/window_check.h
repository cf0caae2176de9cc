// Checks what the window shows against the game's frame after every present (for tests):
// keeps the frame as the game handed it over, reads the window's picture back from the X
// server and counts the presents after which the two differ. Slow: a whole window read a
// present. Where the window is no X11 window it says so and checks nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

struct SDL_Window;

namespace platform::sdl {

class WindowCheck {
public:
    WindowCheck() = default;
    WindowCheck(const WindowCheck&) = delete;
    WindowCheck& operator=(const WindowCheck&) = delete;
    ~WindowCheck();

    // Whether the frame is w x h pixels.
    bool sized(int w, int h) const { return w_ == w && h_ == h; }
    // A new frame of w x h pixels (black until put).
    void start_frame(int w, int h);
    void put(const PixelBox& box, const uint8_t* rgba, int stride_pixels);
    // After a present: compares the window's picture with the frame.
    void after_present(SDL_Window* window);
    // "window: N presents checked against the game's frame, M differed ...; the first
    // present showed K colours" (K counted up to 256: an empty first frame shows one).
    std::string summary() const;

private:
    struct Diff {
        int x = 0, y = 0;
        uint32_t shown = 0, frame = 0;  // 0xRRGGBB
    };
    bool load_x11();

    int w_ = 0, h_ = 0;
    std::vector<uint8_t> frame_;  // RGBA
    uint64_t presents_ = 0, checked_ = 0, differed_ = 0;
    uint64_t first_bad_present_ = 0, first_bad_pixels_ = 0;
    Diff first_bad_;
    int first_colours_ = -1;  // of the window's picture after the first present; -1: not read
    std::string cannot_;      // why the window cannot be read, once known
    void* x11_ = nullptr;
    void* get_image_ = nullptr;
    void* sync_ = nullptr;
    void* set_error_handler_ = nullptr;
};

}  // namespace platform::sdl
