// Desktop backend: the engine in an SDL2 window, with SDL audio.
//
// The backend owns the window, the loop, input and audio; it never draws or synthesises
// anything itself. The app hands it the game's drawing (a draw list in, RGBA pixels out)
// and its sound clips, so the window shows exactly what a screenshot shows.
//
// The loop, once per frame: gather the window's events into one frame of input, run
// engine().frame() on the real clock (a frame lasts at most 0.1 s), hand the played sounds
// and the music to the mixer, and hand the draw list to the game's drawing, which says
// which rectangles of the picture changed; only those reach the screen, and a frame that
// changed nothing is not presented at all. Frames keep to the display's rate; while the
// window is hidden or minimised the loop only waits for events and runs no frames.
//
// This header includes no SDL: the app includes it whether or not SDL was found.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw_list.h"

namespace platform::sdl {

enum class RendererChoice {
    Auto,         // accelerated, unless it is OpenGL drawn in software (or there is no GPU)
    Software,     // SDL's own software renderer
    Accelerated,  // whatever accelerated renderer SDL offers, even a software rasteriser
};

struct WindowOptions {
    int width = 540, height = 960;  // window size in screen coordinates (portrait)
    bool fullscreen = false;
    RendererChoice renderer = RendererChoice::Auto;
    std::string title = "Toon Merge";
    // Quit once the game's first picture is presented (start-up benchmark).
    bool exit_after_first_frame = false;
    // When the process started, for the log lines that say when the window first showed
    // something (its backdrop colour) and when it first showed the game's picture.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// A rectangle of the picture, in pixels.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// The picture of one frame as the game drew it: w x h RGBA pixels, straight alpha, rows top
// to bottom, valid until the next call, and the rectangles that differ from the previous
// picture (none: the same picture as before, nothing to present).
struct FramePixels {
    int w = 0, h = 0;
    const uint8_t* rgba = nullptr;
    std::vector<PixelBox> changed;
};

// Mono float samples at kAudioRate, shared so that the mixer can keep playing a clip while
// the game's own cache changes.
using Samples = std::shared_ptr<const std::vector<float>>;
constexpr int kAudioRate = 44100;

struct GameHooks {
    std::function<FramePixels(const DrawList&)> draw;     // required, called every frame
    std::function<Samples(const std::string& clip)> clip;  // nullptr result: no such clip
    std::function<void()> after_frame;                     // optional, after every frame
};

// Opens the window and runs the engine until the game quits or the window is closed.
// Returns 0, or 1 when the window cannot be opened (the reason is in the engine's log).
int run(const WindowOptions& options, const GameHooks& hooks);

}  // namespace platform::sdl
