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
// The game's first frame is run and drawn on a second thread while SDL opens the window, for
// a window of the asked size; it is the first thing the window shows (unless the window
// came out another size, when the loop draws one for the size it has). Until then that
// thread alone uses the engine and the game's drawing.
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
    // When the process started, for the log line that says when the window first showed the
    // game's picture.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// A rectangle of the picture, in pixels.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// Takes the pixels of a rectangle of the window's picture: box.w x box.h RGBA pixels,
// straight alpha, rows top to bottom, valid during the call. The window keeps the picture
// (in its texture): the game hands over only what changed.
using PutPixels = std::function<void(const PixelBox& box, const uint8_t* rgba)>;

// Mono float samples at kAudioRate, shared so that the mixer can keep playing a clip while
// the game's own cache changes.
using Samples = std::shared_ptr<const std::vector<float>>;
constexpr int kAudioRate = 44100;

struct GameHooks {
    // Required, called every frame (the first on another thread): draws the frame of the
    // list (list.screen_w x list.screen_h pixels) and puts every rectangle that differs from
    // the picture before; nothing when it would look the same, the whole screen at first.
    std::function<void(const DrawList&, const PutPixels& put)> draw;
    std::function<Samples(const std::string& clip)> clip;  // nullptr result: no such clip
    std::function<void()> after_frame;                     // optional, after every frame
};

// Opens the window and runs the engine until the game quits or the window is closed.
// Returns 0, or 1 when the window cannot be opened (the reason is in the engine's log).
int run(const WindowOptions& options, const GameHooks& hooks);

}  // namespace platform::sdl
