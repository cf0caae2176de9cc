/*
 * Converts RGBA boxes into the window surface's pixel format and sends changed rectangles to the
 * screen. attach() comes first and has to be repeated after the window changes size, since it
 * refreshes the surface the other methods use and the size present() clips against. While there is
 * no surface, drawing and presenting do nothing.
 */
#include "platform/backends/sdl/window_surface.h"

#include <SDL.h>

#include <algorithm>

namespace platform::sdl {

void put_rgba(SDL_Surface* surface, const PixelBox& box, const uint8_t* rgba) {
    if (!surface || !rgba) return;
    const int x0 = std::max(box.x, 0), y0 = std::max(box.y, 0);
    const int x1 = std::min(box.x + box.w, surface->w), y1 = std::min(box.y + box.h, surface->h);
    if (x1 <= x0 || y1 <= y0) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const int bytes = surface->format->BytesPerPixel;
    // Skips what was clipped off at the left and top: a box at x -3 starts 3 pixels into each
    // source row, while the source stride stays box.w.
    const uint8_t* from = rgba + (static_cast<size_t>(y0 - box.y) * box.w + (x0 - box.x)) * 4;
    auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y0) * surface->pitch +
               static_cast<size_t>(x0) * bytes;
    SDL_ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_RGBA32, from, box.w * 4, surface->format->format, to,
                      surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

bool WindowSurface::attach(SDL_Window* window, bool& renewed) {
    SDL_Surface* now = SDL_GetWindowSurface(window);
    // A surface at the same address but with another size also counts as renewed.
    renewed = now != surface_ || !now || now->w != w_ || now->h != h_;
    surface_ = now;
    w_ = now ? now->w : 0;
    h_ = now ? now->h : 0;
    return now != nullptr;
}

int WindowSurface::w() const { return w_; }

int WindowSurface::h() const { return h_; }

void WindowSurface::fill_black() {
    if (surface_) SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
}

void WindowSurface::present(SDL_Window* window, const std::vector<PixelBox>& boxes, bool everything) {
    if (!surface_) return;
    if (everything) {
        SDL_UpdateWindowSurface(window);
        return;
    }
    std::vector<SDL_Rect> rects;
    rects.reserve(boxes.size());
    for (const PixelBox& b : boxes) {
        const int x0 = std::max(b.x, 0), y0 = std::max(b.y, 0);
        const int x1 = std::min(b.x + b.w, w_), y1 = std::min(b.y + b.h, h_);
        // Boxes with nothing inside the window are left out; if none remain, no update is sent.
        if (x1 > x0 && y1 > y0) rects.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
}

}  // namespace platform::sdl
