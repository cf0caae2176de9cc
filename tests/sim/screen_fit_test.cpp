// What lies on screen, read from the simulator's dump (`targets`, in screen pixels): on every
// portrait screen from ratio 0.40 to 0.75, everything a player can press in the play scene,
// the main menu and the splash lies inside the screen with a margin, and the things pressed
// in each view keep apart from each other. On the smallest phone of each shape (360 x 640
// CSS px or more) every text can be read and every button tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/json_path.h"
#include "app/sim/sim.h"
#include "content/art.h"
#include "content/scenes.h"
#include "platform/draw_list.h"
#include "platform/draw_list_builder.h"
#include "platform/engine.h"
#include "render/renderer.h"

namespace json_path = app::sim::json_path;

namespace {

struct Target {
    std::string kind, name;
    float x = 0, y = 0, w = 0, h = 0;
    bool overlaps(const Target& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    // A toon on the board: its node's name is its number.
    bool toon() const {
        return kind == "collider" && !name.empty() && std::isdigit(static_cast<unsigned char>(name[0]));
    }
    bool column() const { return name.rfind("GridColumn_", 0) == 0; }
};

std::vector<Target> targets_of(const std::string& dump) {
    std::vector<Target> out;
    const std::optional<std::string> list = json_path::at(dump, "targets");
    if (!list) return out;
    for (int i = 0;; ++i) {
        const std::string at = std::to_string(i);
        const std::optional<std::string> kind = json_path::at(*list, at + ".kind");
        if (!kind) break;
        auto number = [&](const char* key) { return std::stof(json_path::at(*list, at + "." + key).value_or("0")); };
        std::string name = json_path::at(*list, at + ".name").value_or("\"\"");
        out.push_back({kind->substr(1, kind->size() - 2), name.substr(1, name.size() - 2), number("x"), number("y"),
                       number("w"), number("h")});
    }
    return out;
}

// The screens: every ratio key of the screen-adaptation tables and some between, 1080 wide
// (0.40 is 1080 x 2700), the ends of the keys 0.47 (0.465), 0.50 (0.505) and 0.74 (0.745),
// and common phones and a tablet.
struct Screen {
    int w, h;
};
const Screen kScreens[] = {
    {1080, 2700}, {1080, 2634}, {1080, 2571}, {1080, 2512}, {1080, 2455}, {1080, 2400}, {1080, 2348},
    {1080, 2298}, {1080, 2250}, {1080, 2204}, {1080, 2160}, {1080, 2118}, {1080, 1929}, {1080, 1800},
    {1080, 1742}, {1080, 1714}, {1080, 1440}, {1080, 1964}, {1080, 1636}, {1080, 1543}, {1080, 2320},
    {1080, 2139}, {1080, 1450}, {1080, 2340}, {1080, 1920}, {1536, 2048}, {720, 1600},  {1440, 3200},
};

// Set-up of the play scene with charges and money to spend, from the splash.
const std::string kInPlay =
    "set-int FirstTime 1\nset-text Consent 0\nset-int MessagePopUp 1\nset-int AllTrophiesInGame 1250\n"
    "set-int CashValue 340\nset-int UndoUseValue 2\nset-int MagicUseValue 3\nscene GAMEPLAY\nwait 1\n";

// Every grid tile of the 5 x 8 board filled, no two neighbours equal and no bottom toon a 2:
// the first holder toon, a 2, ends the game 1.6 s after the scene starts.
std::string full_board() {
    std::string s;
    for (int c = 0; c < 5; ++c)
        for (int j = 0; j < 8; ++j)
            s += "place " + std::to_string(c) + " " + std::to_string(j) + " " +
                 std::to_string(1 << ((c * 8 + j) % 13 + 2)) + "\n";
    return s;
}

const std::vector<std::string> kToolBar{"HomeButton", "StoreButton", "UndoButton", "MagicStickBtn"};

// One view: how to get there, and what a player presses in it (all listed, pairwise apart).
struct View {
    const char* what;
    std::string script;  // from the splash, ending before the dump
    std::vector<std::string> pressed;
    bool on_board = false;  // the board is pressed: its 40 toons keep apart from each other and the buttons
};

std::vector<View> views() {
    std::vector<std::string> board = kToolBar;
    board.push_back("ToonHolderTapArea");
    for (int c = 0; c < 5; ++c) board.push_back("GridColumn_c" + std::to_string(c));
    std::vector<std::string> magic = kToolBar;
    magic.push_back("ToonHolderTapArea");
    return {
        {"a full board", kInPlay + full_board() + "frames 1\n", board, true},
        {"a full board in magic mode", kInPlay + full_board() + "click MagicStickBtn\nframes 2\n", magic, true},
        {"the redeem store",
         kInPlay + "click StoreButton\nwait 1\n",
         {"RedeemCloseButton", "RedeemButton", "MagicMinusButton", "MagicPlusButton", "BuyMagicButton",
          "UndoMinusButton", "UndoPlusButton", "BuyUndoButton", "WatchVideoButton"}},
        {"the back-key dialog", kInPlay + "key back\nwait 1\n", {"ResumeButton", "QuitToMenuButton"}},
        {"the game-over dialog",
         kInPlay + full_board() + "wait 5.5\nkey back\nframes 2\n",
         {"GameOverHomeButton", "GameOverRestartButton"}},
        {"the great-job dialog",
         kInPlay + "place 1 7 64\nplace 2 7 256\nholder-toon 256\nframes 1\nshoot 2\nwait 4.5\n",
         {"ClaimButton"}},
        {"the splash's consent question", "frames 2\n", {"AgreeButton", "DeclineButton", "PrivacyButton"}},
        {"the main menu", "frames 2\nclick AgreeButton\nwait 4.5\n", {"PlayButton", "SettingsButton", "RateButton"}},
        {"the main menu's settings", "frames 2\nclick AgreeButton\nwait 4.5\nclick SettingsButton\nwait 0.5\n", {}},
    };
}

std::string dump_at(const Screen& screen, const std::string& script) {
    std::string error;
    std::optional<app::sim::Options> options =
        app::sim::parse_options({"--screen", std::to_string(screen.w) + "x" + std::to_string(screen.h), "-"}, error);
    EXPECT_TRUE(options) << error;
    if (!options) return {};
    std::istringstream in(script + "dump\n");
    std::ostringstream out, err;
    EXPECT_EQ(app::sim::run(*options, in, out, err), 0) << err.str();
    return out.str();
}

std::string describe(const Target& t) {
    std::ostringstream s;
    s << t.name << " at " << t.x << "," << t.y << " " << t.w << "x" << t.h;
    return s.str();
}

TEST(ScreenFit, EveryViewLiesInsideEveryScreenWithItsPressedPartsApart) {
    const std::vector<View> all = views();
    for (const Screen& screen : kScreens) {
        const float w = static_cast<float>(screen.w), h = static_cast<float>(screen.h);
        const float margin = 0.02f * w;  // of the screen's width, all round
        for (const View& view : all) {
            SCOPED_TRACE(std::to_string(screen.w) + "x" + std::to_string(screen.h) + ", " + view.what);
            const std::vector<Target> targets = targets_of(dump_at(screen, view.script));
            ASSERT_FALSE(targets.empty());
            for (const Target& t : targets) {
                EXPECT_TRUE(t.x >= margin && t.y >= margin && t.x + t.w <= w - margin && t.y + t.h <= h - margin)
                    << describe(t);
            }
            std::vector<Target> pressed;
            for (const std::string& name : view.pressed) {
                auto it = std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.name == name; });
                if (it == targets.end()) {
                    ADD_FAILURE() << name << " is not on screen";
                    continue;
                }
                for (const Target& other : pressed)
                    EXPECT_FALSE(it->overlaps(other)) << describe(*it) << " overlaps " << describe(other);
                pressed.push_back(*it);
            }
            // Toons lie in their columns; they keep apart from each other and from the rest.
            auto is_pressed = [&](const Target& t) {
                return std::count(view.pressed.begin(), view.pressed.end(), t.name) > 0;
            };
            if (!view.on_board) continue;
            int toons = 0;
            for (const Target& toon : targets) {
                if (!toon.toon()) continue;
                ++toons;
                for (const Target& other : targets) {
                    if (&other == &toon || !(other.toon() || (is_pressed(other) && !other.column()))) continue;
                    EXPECT_FALSE(toon.overlaps(other)) << describe(toon) << " overlaps " << describe(other);
                }
            }
            EXPECT_EQ(toons, 40);
            // The tool bar keeps above the advertising banner along the bottom.
            const float banner_top = h - render::banner_height(screen.w, screen.h);
            for (const Target& t : targets) {
                if (std::count(kToolBar.begin(), kToolBar.end(), t.name)) {
                    EXPECT_LE(t.y + t.h, banner_top) << describe(t);
                }
            }
        }
    }
}

// The CSS pixels of a screen: as few as a phone of its shape has, 360 x 640 or more (a
// 1080 x 2400 screen is 360 x 800, a 1536 x 2048 one 480 x 640).
float device_px_per_css(const Screen& s) { return std::min(s.w / 360.0f, s.h / 640.0f); }

// The least sizes a view shows, in CSS pixels.
struct Least {
    float text = 1e9f, number = 1e9f, outline = 1e9f, tap_w = 1e9f, tap_h = 1e9f;
    std::string text_of, tap_of;
};

// The frame the simulator ended on: its interface texts, the numbers on the toons of the
// world and every button, column and holder tap area (a toon is pressed only by the magic
// stick, and keeps its picture's size).
void measure(const Screen& screen, const std::string& script, Least& least) {
    const float css = device_px_per_css(screen);
    const std::vector<Target> targets = targets_of(dump_at(screen, script));
    platform::DrawList list;
    platform::build_draw_list(platform::engine(), list);
    for (const platform::DrawUiItem& item : list.ui) {
        if (item.kind != platform::DrawUiItem::Kind::Text || item.text.empty() || item.color.a == 0) continue;
        const float px = render::drawn_text_px(item) / css;
        if (px < least.text) least.text = px, least.text_of = item.text;
    }
    for (const platform::DrawWorldItem& item : list.world) {
        if (item.kind != platform::DrawWorldItem::Kind::Sprite || item.picture.rfind("toon/", 0) != 0) continue;
        const int id = std::stoi(item.picture.substr(5));
        const float side = std::min(item.size.x, item.size.y) * list.pixels_per_unit();
        const content::ToonNumberLook look = content::toon_number_look(id, side);
        least.number = std::min(least.number, look.px / css);
        least.outline = std::min(least.outline, look.outline / css);
    }
    for (const Target& t : targets) {
        if (t.toon()) continue;
        if (std::min(t.w, t.h) / css < std::min(least.tap_w, least.tap_h)) least.tap_of = t.name;
        least.tap_w = std::min(least.tap_w, t.w / css);
        least.tap_h = std::min(least.tap_h, t.h / css);
    }
}

TEST(ScreenFit, OnTheSmallestPhoneOfEveryShapeTextsReadAndButtonsTakeAFinger) {
    const std::vector<View> all = views();
    std::ostringstream table;
    table << "screen      CSS px    text  number outline  tap\n";
    for (const Screen& screen : kScreens) {
        Least least;
        for (const View& view : all) {
            SCOPED_TRACE(std::to_string(screen.w) + "x" + std::to_string(screen.h) + ", " + view.what);
            Least here;
            measure(screen, view.script, here);
            EXPECT_GE(here.text, 10.0f) << "\"" << here.text_of << "\"";
            EXPECT_GE(here.tap_w, 44.0f) << here.tap_of;
            EXPECT_GE(here.tap_h, 44.0f) << here.tap_of;
            if (view.on_board) {
                EXPECT_GE(here.number, 11.0f);
                EXPECT_GE(here.outline, 1.5f);
            }
            least.text = std::min(least.text, here.text);
            least.number = std::min(least.number, here.number);
            least.outline = std::min(least.outline, here.outline);
            least.tap_w = std::min(least.tap_w, here.tap_w);
            least.tap_h = std::min(least.tap_h, here.tap_h);
        }
        const float css = device_px_per_css(screen);
        char line[160];
        std::snprintf(line, sizeof line, "%4dx%-5d %4.0fx%-4.0f %5.1f %6.1f %6.2f  %.1fx%.1f\n", screen.w, screen.h,
                      screen.w / css, screen.h / css, least.text, least.number, least.outline, least.tap_w,
                      least.tap_h);
        table << line;
    }
    std::printf("%s", table.str().c_str());
}

}  // namespace
