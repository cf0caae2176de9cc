// The frame straight in the window's own pixels, for the software choice: SDL's software
// renderer would keep the whole frame a second time, in a streaming texture of the window's
// size, and copy it into these pixels at every present. The window's surface keeps what it
// shows, so a present sends the screen only the rectangles that changed.
//
// The pixels come out exactly as the software renderer put them: its copy of an RGBA
// texture without blending is the same conversion to the window's pixel format.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/placement.h"

struct SDL_Surface;
struct SDL_Window;

namespace platform::sdl {

// Writes box.w x box.h RGBA pixels (rows top to bottom) into the surface at the box, in the
// surface's pixel format; what falls outside the surface is left out.
void put_rgba(SDL_Surface* surface, const PixelBox& box, const uint8_t* rgba);

class WindowSurface {
public:
    // The window's surface, made anew by SDL after the window changed size; false when SDL
    // has none for it. `renewed`: another surface than before (nothing of the old one shows).
    bool attach(SDL_Window* window, bool& renewed);
    int w() const;
    int h() const;
    void put(const PixelBox& box, const uint8_t* rgba) { put_rgba(surface_, box, rgba); }
    void fill_black();
    // Sends the boxes to the screen, or every pixel.
    void present(SDL_Window* window, const std::vector<PixelBox>& boxes, bool everything);

private:
    SDL_Surface* surface_ = nullptr;  // SDL's, valid until the window changes size
    int w_ = 0, h_ = 0;
};

}  // namespace platform::sdl
