/*
 * Keeps an RGBA copy of the picture in memory and compares it, pixel by pixel, with what the X
 * server returns for the window. start_frame sizes the copy and put fills it box by box;
 * after_present then reads the window through three libX11 functions looked up at run time. The
 * counters and the details of the first mismatch build up across presents until summary turns them
 * into text. Once cannot_ holds a reason, later presents are only counted.
 */
#include "platform/backends/sdl/window_check.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace platform::sdl {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int);
using Sync = int (*)(Display*, Bool);
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

// A window being unmapped cannot be read: that read is skipped, not fatal.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// 8 bits of the channel under `mask`.
uint32_t channel(unsigned long pixel, unsigned long mask) {
    // Without a set bit in the mask, the loop below would find nothing to stop at.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long top = mask >> shift;
    // Scales the channel's own range to 0..255, rounding down: with mask 0xF800 the top is 31, so
    // 31 gives 255 and 16 gives 131. An 8-bit channel comes out unchanged.
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / top);
}
#endif

}  // namespace

WindowCheck::~WindowCheck() {
    if (x11_) SDL_UnloadObject(x11_);
}

void WindowCheck::start_frame(int w, int h) {
    w_ = w;
    h_ = h;
    frame_.assign(static_cast<size_t>(w) * h * 4, 0);
}

void WindowCheck::put(const PixelBox& b, const uint8_t* rgba, int stride_pixels) {
    // A box that sticks out of the frame is dropped whole, not clipped.
    if (b.x < 0 || b.y < 0 || b.x + b.w > w_ || b.y + b.h > h_) return;
    // Row by row, since the source rows may be longer than the box is wide.
    for (int y = 0; y < b.h; ++y)
        std::memcpy(&frame_[(static_cast<size_t>(b.y + y) * w_ + b.x) * 4],
                    rgba + static_cast<size_t>(y) * stride_pixels * 4, static_cast<size_t>(b.w) * 4);
}

bool WindowCheck::load_x11() {
    if (x11_) return true;
    x11_ = SDL_LoadObject("libX11.so.6");
    if (!x11_) return false;
    get_image_ = SDL_LoadFunction(x11_, "XGetImage");
    sync_ = SDL_LoadFunction(x11_, "XSync");
    set_error_handler_ = SDL_LoadFunction(x11_, "XSetErrorHandler");
    return get_image_ && sync_ && set_error_handler_;
}

void WindowCheck::after_present(SDL_Window* window) {
    // Counted before any early return, so present numbers start at 1 and include presents that
    // could not be read.
    ++presents_;
    if (!cannot_.empty()) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo wm;
    // SDL fills the struct only when the caller has set the version it was compiled with.
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) {
        cannot_ = "not an X11 window";
        return;
    }
    if (!load_x11()) {
        cannot_ = "libX11 cannot be loaded";
        return;
    }
    Display* display = wm.info.x11.display;
    auto set_handler = reinterpret_cast<SetErrorHandler>(set_error_handler_);
    auto sync = reinterpret_cast<Sync>(sync_);
    // Waits until the server has handled all earlier requests, so their errors still reach the
    // previous handler.
    sync(display, False);
    // Xlib's default handler ends the process on an error; the handler is process-wide, hence put
    // back after the read.
    const ErrorHandler before = set_handler(ignore_error);
    XImage* image = reinterpret_cast<GetImage>(get_image_)(display, wm.info.x11.window, 0, 0, static_cast<unsigned>(w_),
                                                           static_cast<unsigned>(h_), ~0UL, ZPixmap);
    sync(display, False);
    set_handler(before);
    if (!image) return;
    ++checked_;
    uint64_t bad = 0;
    Diff first;
    std::set<uint32_t> colours;  // of the first present
    constexpr size_t kColoursCounted = 256;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // Called through the image's own function pointer, which needs no linked libX11
            // symbol.
            const unsigned long pixel = image->f.get_pixel(image, x, y);
            const uint32_t shown = channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
                                   channel(pixel, image->blue_mask);
            const uint8_t* f = &frame_[(static_cast<size_t>(y) * w_ + x) * 4];
            const uint32_t frame = static_cast<uint32_t>(f[0]) << 16 | static_cast<uint32_t>(f[1]) << 8 | f[2];
            if (shown != frame && bad++ == 0) first = {x, y, shown, frame};
            if (presents_ == 1 && colours.size() < kColoursCounted) colours.insert(shown);
        }
    if (presents_ == 1) first_colours_ = static_cast<int>(colours.size());
    image->f.destroy_image(image);
    // differed_ goes up only when bad is above 0; the details are stored for the first such
    // present alone.
    if (bad > 0 && differed_++ == 0) {
        first_bad_present_ = presents_;
        first_bad_pixels_ = bad;
        first_bad_ = first;
    }
#else
    (void)window;
    cannot_ = "not an X11 window";
#endif
}

std::string WindowCheck::summary() const {
    char line[256];
    if (!cannot_.empty()) {
        std::snprintf(line, sizeof line, "window: the window's picture cannot be checked: %s", cannot_.c_str());
        return line;
    }
    std::snprintf(line, sizeof line, "window: %llu presents checked against the game's frame, %llu differed",
                  static_cast<unsigned long long>(checked_), static_cast<unsigned long long>(differed_));
    std::string out = line;
    if (differed_ > 0) {
        std::snprintf(line, sizeof line,
                      " (the first: present %llu, %llu pixels, the first at %d,%d: %06X shown, %06X in the frame)",
                      static_cast<unsigned long long>(first_bad_present_),
                      static_cast<unsigned long long>(first_bad_pixels_), first_bad_.x, first_bad_.y, first_bad_.shown,
                      first_bad_.frame);
        out += line;
    }
    if (first_colours_ < 0) return out + "; the first present could not be read";
    std::snprintf(line, sizeof line, "; the first present showed %d colours", first_colours_);
    return out + line;
}

}  // namespace platform::sdl
