// Where the desktop window opens: the first time, sized from the display's usable area (85 %
// of its height, 9:16, centred); later, where the player left it, remembered in a small file
// of the data folder, as long as that still lies on a display.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;  // screen coordinates
};

// The smallest window: the numbers on the toons stay readable (about 9 pixels tall).
constexpr int kMinWindowW = 360, kMinWindowH = 640;
// The largest window side the command line takes.
constexpr int kMaxWindowSide = 16384;

// The first window on a display whose usable area (without panels and docks) is `usable`.
WindowRect first_window(const WindowRect& usable);

// The window as it was left: its place and size when it was last neither maximised nor
// full screen, and whether it was maximised.
struct RememberedWindow {
    WindowRect rect;
    bool maximised = false;
};

// Whether a remembered window may open where it was: at least the smallest size, and a
// good part of its top edge (where the title bar is) on one of the usable areas.
bool still_fits(const WindowRect& rect, const std::vector<WindowRect>& usable_areas);
// A remembered window that still fits, made no larger than the usable area its top edge lies
// on (nor than kMaxWindowSide), and when it had to shrink, moved into it: a window file that
// says 100000x100000 opens a window of the display's size.
WindowRect fitted_to_display(const WindowRect& rect, const std::vector<WindowRect>& usable_areas);

// The file: one line "toon-merge window X Y W H" with " maximised" after it when it was.
std::string window_file_text(const RememberedWindow& window);
std::optional<RememberedWindow> parse_window_file(const std::string& text);

// Read and written whole; a missing or unreadable file is no window remembered. write says
// what went wrong ("" when written).
std::optional<RememberedWindow> read_window_file(const std::string& path);
std::string write_window_file(const std::string& path, const RememberedWindow& window);

}  // namespace platform
