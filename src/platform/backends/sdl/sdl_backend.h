// Desktop backend: the engine in an SDL2 window, with SDL audio; the window implements the
// backend's list (backend.h), the store lives in a file (backends/posix/prefs_file.h) and
// addresses go to xdg-open (backends/posix/open_address.h).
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
// a window of the size it opens at; it is the first thing the window shows (unless the window
// came out another size, when the loop draws one for the size it has). Until then that
// thread alone uses the engine and the game's drawing.
//
// The window shows the whole portrait game at any shape: one wider than 3:4 shows it in the
// middle with the game's bars beside it, and the pointer is mapped into the game's box
// (platform/placement.h). It is never smaller than the size at which the toons' numbers
// stay readable.
//
// This header includes no SDL: the app includes it whether or not SDL was found.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/posix/open_address.h"

namespace platform::sdl {

enum class RendererChoice {
    Auto,         // accelerated, unless it is OpenGL drawn in software (or there is no GPU)
    Software,     // no SDL renderer: the frame goes straight into the window's surface
    Accelerated,  // whatever accelerated renderer SDL offers, even a software rasteriser
};

struct WindowOptions {
    // The window's size in screen coordinates; 0 x 0: where the player left it last time
    // (window_file), else from the display (backends/posix/window_place.h).
    int width = 0, height = 0;
    bool fullscreen = false;
    // Where the window's place and size are remembered between runs; none: not remembered.
    std::string window_file;
    // The window's icon: icon_size x icon_size RGBA pixels (straight alpha); none: SDL's.
    int icon_size = 0;
    std::vector<uint8_t> icon_rgba;
    RendererChoice renderer = RendererChoice::Auto;
    std::string title = "Toon Merge";
    // Quit once the game's first picture is presented (start-up benchmark).
    bool exit_after_first_frame = false;
    // After every present, compare the window's picture with the game's frame; the log's
    // last lines say how many differed (tests; slow).
    bool check_window = false;
    // The store's file; none: the store is kept nowhere.
    std::string prefs_file;
    // How addresses the game opens reach the desktop (a store address, the shipped pages).
    DesktopAddresses addresses;
    // When the process started, for the log line that says when the window first showed the
    // game's picture.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Reads the store from its file, opens the window and runs the engine until the game quits or
// the window is closed. Returns 0, or 1 when the window cannot be opened (the reason is in
// the engine's log).
int run(const WindowOptions& options, const GameHooks& hooks);

}  // namespace platform::sdl
