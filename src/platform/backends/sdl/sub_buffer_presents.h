// Presents of an OpenGL window drawn in software, that send the window only what changed:
// the back buffer is never swapped, so it keeps the whole frame, and each present copies the
// changed rectangles of it to the window (GLX's MESA_copy_sub_buffer). A swap would send the
// whole window and leave a back buffer whose contents are undefined.
//
// Only where SDL's renderer draws through GLX with that extension (Mesa); anywhere else
// start() says no and the window presents by swapping.
#pragma once

#include <vector>

#include "platform/backend.h"

namespace platform::sdl {

class SubBufferPresents {
public:
    SubBufferPresents() = default;
    SubBufferPresents(const SubBufferPresents&) = delete;
    SubBufferPresents& operator=(const SubBufferPresents&) = delete;
    ~SubBufferPresents();

    // With the renderer's OpenGL context current: whether presents can copy parts.
    bool start();
    bool started() const { return copy_ != nullptr; }
    // Copies the boxes (top-left origin) of the back buffer of a window `height` pixels high
    // to the window, once what was drawn is flushed. False when there is no GLX context
    // current any more: nothing was copied, and started() is false from then on.
    bool copy(const std::vector<PixelBox>& boxes, int height);

private:
    using GetCurrent = void* (*)();
    using GetCurrentDrawable = unsigned long (*)();
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);

    void* library_ = nullptr;
    GetCurrent current_display_ = nullptr;
    GetCurrentDrawable current_drawable_ = nullptr;
    CopySubBuffer copy_ = nullptr;
};

}  // namespace platform::sdl
