// The frame a window of any shape shows, drawn as the window draws it (the game at its place,
// the bars beside it): the whole portrait game, with the board, the score bar and every
// button inside the game's box, and nothing covering anything. The pictures are kept in the
// build's pictures/ folder (window_<W>x<H>_<scene>.png) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/shown/shown_game.h"
#include "app/watch/targets.h"
#include "board/game_manager.h"
#include "content/scenes.h"
#include "platform/backends/headless/headless.h"
#include "platform/backends/posix/window_place.h"
#include "platform/draw_list_builder.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/placement.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/ui_layout.h"
#include "platform/view.h"
#include "render/canvas.h"
#include "render/png.h"

using platform::engine;

namespace {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    std::string name;
    bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    // Within the game's box, give or take a pixel of rounding.
    bool inside(float gw, float gh) const { return x >= -1 && y >= -1 && x + w <= gw + 1 && y + h <= gh + 1; }
};

bool is_toon(const std::string& name) { return !name.empty() && std::isdigit(static_cast<unsigned char>(name[0])); }

struct WindowShapes : ::testing::TestWithParam<std::pair<int, int>> {
    platform::Headless run{1.0 / 60.0};
    platform::Placement where;
    app::ShownGame game;
    render::Image shown;  // the window's picture

    void SetUp() override {
        content::set_board_shape({5, 8});
        content::fresh_process();
        where = platform::place_game(GetParam().first, GetParam().second);
        engine().view().screen() = platform::Screen{where.game.w, where.game.h};
        shown = render::make_image(where.window_w, where.window_h);
        engine().prefs().set_int("FirstTime", 1);
        engine().prefs().set_text("Consent", "0");
        engine().prefs().set_int("MessagePopUp", 1);
    }
    void TearDown() override { content::set_board_shape({5, 8}); }

    // Runs the frames and draws each as the window does.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            run.step();
            platform::DrawList list;
            platform::build_draw_list(engine(), list);
            game.hooks().draw(list, where, [&](const platform::PixelBox& b, const uint8_t* rgba) {
                ASSERT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= shown.w && b.y + b.h <= shown.h);
                for (int y = 0; y < b.h; ++y)
                    std::copy_n(rgba + static_cast<size_t>(y) * b.w * 4, b.w * 4, shown.row(b.y + y) + b.x * 4);
            });
        }
    }
    // In the build's pictures/ folder, beside the program, wherever the test runs from.
    void keep_picture(const std::string& scene) {
        const std::filesystem::path folder = std::filesystem::path(TOON_BINARY).parent_path() / "pictures";
        std::filesystem::create_directories(folder);
        const std::string path = (folder / ("window_" + std::to_string(where.window_w) + "x" +
                                            std::to_string(where.window_h) + "_" + scene + ".png"))
                                     .string();
        std::string error;
        EXPECT_TRUE(render::write_png(shown, path, &error)) << error;
    }
    std::optional<Box> ui_box(const std::string& name) {
        const std::optional<platform::UiRect> r = engine().ui().rect_of(engine().find_any(name));
        if (!r) return std::nullopt;
        return Box{r->x, r->y, r->w, r->h, name};
    }
    // Every button and every hit area but the toons' (a toon lies in its column).
    std::vector<Box> targets() {
        std::vector<Box> out;
        for (const app::watch::Target& t : app::watch::screen_targets())
            if (!is_toon(t.name)) out.push_back({t.x, t.y, t.w, t.h, t.kind + " " + t.name});
        return out;
    }
    void expect_inside(const std::vector<Box>& boxes) {
        const float gw = static_cast<float>(where.game.w), gh = static_cast<float>(where.game.h);
        for (const Box& b : boxes)
            EXPECT_TRUE(b.inside(gw, gh)) << b.name << " at " << b.x << "," << b.y << " " << b.w << "x" << b.h;
    }
    void expect_apart(const std::vector<Box>& boxes) {
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t k = i + 1; k < boxes.size(); ++k)
                EXPECT_FALSE(boxes[i].overlaps(boxes[k])) << boxes[i].name << " covers " << boxes[k].name;
    }
    void expect_inside_and_apart(const std::vector<Box>& boxes) {
        expect_inside(boxes);
        expect_apart(boxes);
    }
    // A button of a panel lies clear of its border and the shade along it (a tenth of the
    // panel's shorter side).
    void expect_clear_of_border(const std::string& button, const std::string& panel) {
        const std::optional<Box> b = ui_box(button), p = ui_box(panel);
        ASSERT_TRUE(b && p) << button << " in " << panel;
        const float margin = std::min(p->w, p->h) * 0.1f;
        EXPECT_GE(b->x, p->x + margin) << button;
        EXPECT_GE(b->y, p->y + margin) << button;
        EXPECT_LE(b->x + b->w, p->x + p->w - margin) << button;
        EXPECT_LE(b->y + b->h, p->y + p->h - margin) << button << " on the bottom border of " << panel;
    }
    // The bars are painted (opaque), darker than the game beside them and alike to it.
    void expect_bars() {
        if (!where.has_bars()) return;
        for (int y : {where.window_h / 4, where.window_h / 2, where.window_h * 3 / 4}) {
            const platform::Color bar = shown.at(where.game.x - 1, y);
            const platform::Color far = shown.at(0, y);
            EXPECT_EQ(bar.a, 255);
            EXPECT_EQ(shown.at(where.window_w - 1, y).a, 255);
            EXPECT_GE(bar.r + bar.g + bar.b, far.r + far.g + far.b) << "darker towards the window's edge, row " << y;
        }
    }
};

using PlayWindow = WindowShapes;
using MenuWindow = WindowShapes;

TEST_P(PlayWindow, ThePlaySceneShowsTheBoardScoreBarAndButtonsInsideTheGame) {
    engine().scenes().load_now(content::kPlayScene);
    frames(30);
    GameManager& gm = *engine().find("GameManager")->get_script<GameManager>();
    // A few toons on the board, so that the picture shows some numbers.
    for (int c = 0; c < 5; ++c) {
        const platform::Vec2 at =
            engine().view().world_to_screen(gm.GridAll_Colunmlist.at(static_cast<size_t>(c))->world_position());
        run.pointer_to(at);
        run.pointer_down();
        frames(1);
        run.pointer_up();
        frames(60);
    }
    keep_picture("play");
    std::vector<Box> boxes = targets();
    int columns = 0;
    for (const Box& b : boxes) columns += b.name.rfind("collider GridColumn_c", 0) == 0;
    EXPECT_EQ(columns, 5);
    // What the score bar shows lies inside the game (its picture may run past the sides).
    std::vector<Box> score_bar;
    const std::vector<std::string> parts{"ScoreLabel",
                                         "TrophyIcon",
                                         "CashIcon",
                                         GameManager::NodeName(&GameManager::newScoringText),
                                         GameManager::NodeName(&GameManager::BestScoringText),
                                         GameManager::NodeName(&GameManager::CashValueText)};
    for (const std::string& name : parts) {
        const std::optional<Box> b = ui_box(name);
        ASSERT_TRUE(b) << name;
        score_bar.push_back(*b);
    }
    expect_inside(boxes);
    expect_inside(score_bar);
    const std::optional<Box> top = ui_box("TopBar");
    ASSERT_TRUE(top);
    boxes.push_back(*top);
    expect_apart(boxes);
    expect_bars();
}

TEST_P(MenuWindow, TheMenuAndTheConsentQuestionShowEveryButtonInsideTheGame) {
    engine().prefs().set_int("FirstTime", 0);
    engine().scenes().load_now(content::kSplashScene);
    frames(20);
    keep_picture("consent");
    expect_inside_and_apart(targets());
    expect_clear_of_border("PrivacyButton", "PrivacyPolicyPanelPanel");
    engine().input().click_button(engine().find("AgreeButton"));
    frames(60 * 5);
    ASSERT_EQ(engine().scenes().name(), "MainMenu");
    keep_picture("menu");
    expect_inside_and_apart(targets());
    expect_bars();
    engine().input().click_button(engine().find("SettingsButton"));
    frames(30);
    expect_clear_of_border("SettingsPrivacyButton", "SettingsDialogPanel");
}

// At the smallest window the toons are drawn large enough for their numbers to be read: the
// number's font is a quarter of the toon's picture (content/art_toons.cpp), 9 pixels or more
// (at 320x480 it was 7, the digits 5 pixels tall).
TEST(SmallestWindow, KeepsTheNumbersOnTheToonsReadable) {
    platform::Headless run{1.0 / 60.0};
    content::set_board_shape({5, 8});
    content::fresh_process();
    const platform::Placement where = platform::place_game(platform::kMinWindowW, platform::kMinWindowH);
    EXPECT_FALSE(where.has_bars());
    engine().view().screen() = platform::Screen{where.game.w, where.game.h};
    engine().prefs().set_int("MessagePopUp", 1);
    engine().scenes().load_now(content::kPlayScene);
    run.run_seconds(0.5);
    platform::DrawList list;
    platform::build_draw_list(engine(), list);
    int toons = 0;
    for (const platform::DrawWorldItem& item : list.world) {
        if (item.picture.rfind("toon/", 0) != 0) continue;
        ++toons;
        EXPECT_GE(item.size.y * list.pixels_per_unit() * 0.248f, 9.0f) << item.picture;
    }
    EXPECT_GE(toons, 1);  // the holder's
}

std::string size_name(const ::testing::TestParamInfo<std::pair<int, int>>& size) {
    return std::to_string(size.param.first) + "x" + std::to_string(size.param.second);
}

// Wide, the first window's shape, and taller than 9:16.
INSTANTIATE_TEST_SUITE_P(Sizes, MenuWindow,
                         ::testing::Values(std::pair{1000, 700}, std::pair{540, 960}, std::pair{400, 900},
                                           std::pair{432, 960}),
                         size_name);
INSTANTIATE_TEST_SUITE_P(Sizes, PlayWindow,
                         ::testing::Values(std::pair{1000, 700}, std::pair{540, 960}, std::pair{400, 900},
                                           std::pair{432, 960}),
                         size_name);

}  // namespace
