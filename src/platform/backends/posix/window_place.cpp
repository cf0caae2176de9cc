/*
 * Works out window rectangles from display areas and keeps the last one as a line of text. The
 * read path checks only the syntax and rough range of the numbers; whether the place is still
 * usable is for still_fits to say, and fitted_to_display then limits the size. The two are
 * separate steps, with still_fits meant to come first.
 */
#include "platform/backends/posix/window_place.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/backends/posix/atomic_write.h"

namespace platform {

namespace {

constexpr double kShareOfHeight = 0.85;
constexpr const char* kSignature = "toon-merge window ";
constexpr FileKind kWindowFile{"window file (its first line starts with \"toon-merge window \")", kSignature};
constexpr int kTitleBarReach = 48;  // pixels of the top edge that must be on a display

}  // namespace

// Height leads and width follows: a usable area of 1920x1080 at 0,0 gives h 918, w 516, x 702, y
// 81.
WindowRect first_window(const WindowRect& usable) {
    WindowRect r;
    r.h = static_cast<int>(std::lround(usable.h * kShareOfHeight));
    r.w = static_cast<int>(std::lround(r.h * 9.0 / 16.0));
    if (r.w > usable.w) {  // a display narrower than tall
        r.w = static_cast<int>(std::lround(usable.w * kShareOfHeight));
        r.h = static_cast<int>(std::lround(r.w * 16.0 / 9.0));
    }
    // The minimums come last and may exceed the display: a usable height of 600 gives 510, raised
    // to 640. The max(0, ...) below then keeps the top edge on screen.
    r.w = std::max(r.w, kMinWindowW);
    r.h = std::max(r.h, kMinWindowH);
    r.x = usable.x + (usable.w - r.w) / 2;
    r.y = usable.y + std::max(0, (usable.h - r.h) / 2);
    return r;
}

bool still_fits(const WindowRect& rect, const std::vector<WindowRect>& usable_areas) {
    if (rect.w < kMinWindowW || rect.h < kMinWindowH) return false;
    for (const WindowRect& a : usable_areas) {
        const int left = std::max(rect.x, a.x), right = std::min(rect.x + rect.w, a.x + a.w);
        const bool top_inside = rect.y >= a.y && rect.y < a.y + a.h;
        // Widths under 360 were rejected above, so this always asks for 96 pixels of overlap.
        if (top_inside && right - left >= std::min(rect.w, kTitleBarReach * 2)) return true;
    }
    return false;
}

WindowRect fitted_to_display(const WindowRect& rect, const std::vector<WindowRect>& usable_areas) {
    WindowRect r = rect;
    r.w = std::min(r.w, kMaxWindowSide);
    r.h = std::min(r.h, kMaxWindowSide);
    for (const WindowRect& a : usable_areas) {
        // Skips areas that miss the top edge; the first match decides, and with none only the side
        // limit applies.
        if (rect.y < a.y || rect.y >= a.y + a.h || rect.x >= a.x + a.w || rect.x + rect.w <= a.x) continue;
        r.w = std::max(std::min(r.w, a.w), kMinWindowW);
        r.h = std::max(std::min(r.h, a.h), kMinWindowH);
        // An unshrunk window keeps its place even if it hangs partly over the side.
        if (r.w == rect.w && r.h == rect.h) return rect;  // it fits as it was left
        // The inner max keeps the upper bound from dropping below a.x when the minimum width
        // exceeds the area; std::clamp needs ordered bounds.
        r.x = std::clamp(r.x, a.x, std::max(a.x, a.x + a.w - r.w));
        r.y = std::clamp(r.y, a.y, std::max(a.y, a.y + a.h - r.h));
        break;
    }
    return r;
}

std::string window_file_text(const RememberedWindow& window) {
    std::ostringstream out;
    out << kSignature << window.rect.x << ' ' << window.rect.y << ' ' << window.rect.w << ' ' << window.rect.h
        << (window.maximised ? " maximised" : "") << '\n';
    return out.str();
}

std::optional<RememberedWindow> parse_window_file(const std::string& text) {
    if (text.rfind(kSignature, 0) != 0) return std::nullopt;
    std::istringstream in(text.substr(std::char_traits<char>::length(kSignature)));
    RememberedWindow w;
    if (!(in >> w.rect.x >> w.rect.y >> w.rect.w >> w.rect.h)) return std::nullopt;
    std::string word;
    if (in >> word) {
        if (word != "maximised") return std::nullopt;
        w.maximised = true;
    }
    if (in >> word) return std::nullopt;
    // Bounds of about a million keep sums such as x + w well within an int.
    constexpr int kFar = 1 << 20;
    if (w.rect.w <= 0 || w.rect.h <= 0 || w.rect.w > kFar || w.rect.h > kFar || std::abs(w.rect.x) > kFar ||
        std::abs(w.rect.y) > kFar)
        return std::nullopt;
    return w;
}

std::optional<RememberedWindow> read_window_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return parse_window_file(text.str());
}

std::string write_window_file(const std::string& path, const RememberedWindow& window) {
    return write_file_atomically(path, window_file_text(window), kWindowFile);
}

}  // namespace platform
