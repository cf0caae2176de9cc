// Desktop backend: the engine in an SDL2 window, with SDL audio; the window implements the
// backend's list (backend.h), the store lives in a file (backends/posix/prefs_file.h) and
// addresses go to xdg-open.
//
// The backend owns the window, the loop, input and audio; it never draws or synthesises
// anything itself. The app hands it the game's drawing (a draw list in, RGBA pixels out)
// and its sound clips, so the window shows exactly what a screenshot shows.
//
// The loop runs one FrameRunner frame at a time on the real clock (a frame lasts at most
// 0.1 s): the window's events as one frame of input, the engine's frame, the sounds to the
// mixer, then the game's drawing, which says which rectangles of the picture changed; only
// those reach the screen, and a frame that changed nothing is not presented at all. Frames
// keep to the display's rate; while the window is hidden or minimised the loop only waits
// for events and runs no frames.
//
// The game's first frame is run and drawn on a second thread while SDL opens the window, for
// a window of the asked size; it is the first thing the window shows (unless the window
// came out another size, when the loop draws one for the size it has). Until then that
// thread alone uses the engine and the game's drawing.
//
// This header includes no SDL: the app includes it whether or not SDL was found.
#pragma once

#include <chrono>
#include <string>

#include "platform/backend.h"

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
    // After every present, compare the window's picture with the game's frame; the log's
    // last lines say how many differed (tests; slow).
    bool check_window = false;
    // The store's file; none: the store is kept nowhere.
    std::string prefs_file;
    // When the process started, for the log line that says when the window first showed the
    // game's picture.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Reads the store from its file, opens the window and runs the engine until the game quits or
// the window is closed. Returns 0, or 1 when the window cannot be opened (the reason is in
// the engine's log).
int run(const WindowOptions& options, const GameHooks& hooks);

}  // namespace platform::sdl
