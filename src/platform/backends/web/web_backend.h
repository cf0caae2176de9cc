// Browser backend: the engine in a web page, built with Emscripten. The page (web/page.js)
// owns the canvas, the browser's events, Web Audio and localStorage, and calls the functions
// web_backend.cpp exports; this side implements the backend's list (backend.h) on top of it.
//
// - Frames: the page's animation callback calls tm_frame(dt), one FrameRunner frame.
// - Picture: the canvas's backing store (device pixels, the pixel ratio capped at 3) is the
//   picture; the game fills it, or a strip of it with bars beside it that extend its
//   background (placement.h), as the desktop window shows it. Changed rectangles are put on
//   its 2D context as they are painted.
// - Input: pointer events (mouse, touch, pen; canvas pixels) through InputEvents, the first finger as the
//   primary pointer; Escape and the browser's back navigation are the back key.
// - Pause and quit: a hidden page runs the pause handlers, a page being left the quit handlers.
// - Store: localStorage (local_storage.h), written on the game's own flushes.
// - Sound: the game's 16-bit samples as Web Audio buffers, handed to the page once each.
//   Until the page's first touch unlocks audio, nothing is played; the music that plays then
//   starts, each track once its tune is made (the app makes them in slices after frames).
// - Addresses: http and https open in a new tab, a page of the game's own site from the
//   page's own copy beside it (the privacy policy); other ones are refused, in the log.
// - No threads: threads in a browser need cross-origin isolation that plain static hosts
//   lack. The build has none; the app draws its pictures on the calling thread.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform::web {

// Reads the store, connects the engine to the page and waits for the page's frames. The
// screen's size comes from the page (tm_resize) before the first frame. own_site: the game's
// site, of which the page is a copy (services.h: page_of_site).
void start(const GameHooks& hooks, const std::string& own_site);

// One-shot clips played since the previous call (for the page's dump), at most the last 1000.
std::vector<std::string> take_played_clips();

}  // namespace platform::web
