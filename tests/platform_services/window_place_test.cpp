// Where the desktop window opens: from the display's usable area the first time, then as the
// player left it, while that still lies on a display.
#include "platform/backends/posix/window_place.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

using namespace platform;

namespace {

bool same(const WindowRect& a, const WindowRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

TEST(WindowPlace, TheFirstWindowIsNineBySixteenAt85PercentOfTheUsableHeightInsideIt) {
    struct Case {
        WindowRect usable, expected;
    };
    for (const Case& c : {
             // A 1366x768 laptop with a 28-pixel panel on top (540x960 opened at y = -96): 85 % of
             // its height is below the smallest window.
             Case{{0, 28, 1366, 740}, {503, 78, kMinWindowW, kMinWindowH}},
             Case{{0, 0, 1920, 1050}, {709, 78, 502, 893}},
             Case{{1920, 0, 2560, 1440}, {2855, 108, 689, 1224}},
             // A portrait display: by its width, never wider than it.
             Case{{0, 0, 600, 1900}, {45, 496, 510, 907}},
             // Too small a display: the smallest window, from its top left corner down.
             Case{{0, 0, 800, 600}, {220, 0, kMinWindowW, kMinWindowH}},
         }) {
        const WindowRect r = first_window(c.usable);
        EXPECT_TRUE(same(r, c.expected)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
        EXPECT_GE(r.y, c.usable.y);
        EXPECT_GE(r.w, kMinWindowW);
        EXPECT_GE(r.h, kMinWindowH);
    }
}

TEST(WindowPlace, ARememberedWindowOpensWhereItWasOnlyWhileItsTopLiesOnADisplay) {
    const std::vector<WindowRect> displays{{0, 0, 1920, 1050}, {1920, 0, 1280, 1000}};
    struct Case {
        WindowRect rect;
        bool fits;
    };
    for (const Case& c : {
             Case{{100, 100, 540, 960}, true}, Case{{2000, 20, 400, 700}, true},  // on the second display
             Case{{1800, 50, 400, 700}, true},                                    // across both
             Case{{100, -96, 540, 960}, false},                                   // its title bar above the screen
             Case{{4000, 100, 540, 960}, false},                                  // a display that is gone
             Case{{1880, 1020, 540, 960}, false},                                 // top left only a corner on screen
             Case{{100, 100, 300, 500}, false},                                   // smaller than the smallest window
         }) {
        EXPECT_EQ(still_fits(c.rect, displays), c.fits) << c.rect.x << "," << c.rect.y;
    }
    EXPECT_FALSE(still_fits({100, 100, 540, 960}, {}));
}

// A window file that says more than a display holds (hand-edited, or from a larger display)
// opens a window the size of the display it lies on, inside it, never larger than the command
// line allows.
TEST(WindowPlace, ARememberedWindowIsNoLargerThanItsDisplay) {
    const std::vector<WindowRect> displays{{0, 0, 1920, 1050}, {1920, 0, 1280, 1000}};
    struct Case {
        WindowRect file, opens;
    };
    for (const Case& c : {
             Case{{100, 100, 540, 960}, {100, 100, 540, 960}},    // as it was
             Case{{0, 0, 100000, 100000}, {0, 0, 1920, 1050}},    // the size of its display
             Case{{100, 10, 20000, 20000}, {0, 0, 1920, 1050}},   // ... moved into it
             Case{{2000, 20, 5000, 700}, {1920, 20, 1280, 700}},  // on the second display
             Case{{1800, 900, 400, 700}, {1800, 900, 400, 700}},  // its size fits: left where it was
         }) {
        ASSERT_TRUE(still_fits(c.file, displays));
        const WindowRect r = fitted_to_display(c.file, displays);
        EXPECT_TRUE(same(r, c.opens)) << c.file.w << "x" << c.file.h << " opens at " << r.x << "," << r.y << " " << r.w
                                      << "x" << r.h;
    }
    const WindowRect huge = fitted_to_display({0, 0, 100000, 100000}, {{0, 0, 50000, 50000}});
    EXPECT_EQ(huge.w, kMaxWindowSide);
    EXPECT_EQ(huge.h, kMaxWindowSide);
}

TEST(WindowPlace, TheWindowFileReadsBackAndRefusesAnythingElse) {
    for (const RememberedWindow& w :
         {RememberedWindow{{-20, 35, 540, 960}, false}, RememberedWindow{{0, 0, 800, 900}, true}}) {
        const std::optional<RememberedWindow> back = parse_window_file(window_file_text(w));
        ASSERT_TRUE(back);
        EXPECT_TRUE(same(back->rect, w.rect));
        EXPECT_EQ(back->maximised, w.maximised);
    }
    EXPECT_EQ(window_file_text({{1, 2, 540, 960}, true}), "toon-merge window 1 2 540 960 maximised\n");
    for (const char* bad : {"", "toon-merge window", "toon-merge window 1 2 3", "toon-merge window 1 2 0 960",
                            "toon-merge window 1 2 540 960 big", "toon-merge window 1 2 540 960 maximised more",
                            "window 1 2 540 960", "toon-merge window 1 2 99999999 960"})
        EXPECT_FALSE(parse_window_file(bad)) << bad;
}

using WindowFile = TempDirTest;

TEST_F(WindowFile, IsWrittenWholeAndNeverOverAFileOfAnotherKind) {
    const std::string path = file("window");
    EXPECT_FALSE(read_window_file(path));  // none yet
    EXPECT_EQ(write_window_file(path, {{10, 20, 540, 960}, false}), "");
    const std::optional<RememberedWindow> back = read_window_file(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rect.w, 540);
    const std::string other = file("notes");
    write_text(other, "my notes\n");
    EXPECT_NE(write_window_file(other, {{10, 20, 540, 960}, false}), "");
    EXPECT_EQ(read_text(other), "my notes\n");
    EXPECT_FALSE(exists(other + ".tmp"));
}
