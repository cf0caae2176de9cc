// Real scenes drawn headless by the game's own renderer: what a player sees must show the
// toon of the right kind at its tile, a dialog on top of the board, and the grey board of a
// lost game. Colours are compared with a tolerance, never as exact bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/shown/shown_game.h"
#include "board/game_manager.h"
#include "content/art.h"
#include "content/scenes.h"
#include "game_state/switches.h"
#include "platform/backends/headless/headless.h"
#include "platform/draw_list_builder.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/view.h"
#include "render/canvas.h"
#include "render/picture_cache.h"
#include "render/renderer.h"

using platform::Color;
using platform::engine;
using platform::NodeRef;

namespace {

struct SceneRender : ::testing::Test {
    platform::Headless run{1.0 / 60.0};

    void SetUp() override { start({5, 8}); }
    void TearDown() override { content::set_board_shape({5, 8}); }

    void start(content::BoardShape shape) {
        content::set_board_shape(shape);
        content::fresh_process();
        engine().view().screen() = platform::Screen{540, 960};
        engine().prefs().set_int("FirstTime", 1);
        engine().prefs().set_int("MessagePopUp", 1);  // no first-run tutorial over the board
    }
    GameManager& gm() { return *engine().find("GameManager")->get_script<GameManager>(); }
    NodeRef tile(int c, int j) { return gm().GridAll_Colunmlist.at(static_cast<size_t>(c))->child(j); }

    render::Image frame() {
        platform::DrawList list;
        platform::build_draw_list(engine(), list);
        render::Image out;
        render::render(list, out);
        return out;
    }
    platform::Vec2 on_screen(NodeRef n) { return engine().view().world_to_screen(n->world_position()); }

    void shoot(int column) {
        run.pointer_to(on_screen(gm().GridAll_Colunmlist.at(static_cast<size_t>(column))));
        run.pointer_down();
        run.step();
        run.pointer_up();
        run.step();
    }

    // How many sample points on a ring around `centre` are within `tolerance` of `colour`.
    static int ring_matches(const render::Image& img, platform::Vec2 centre, float radius, Color colour, int tolerance,
                            int samples = 24) {
        int hits = 0;
        for (int i = 0; i < samples; ++i) {
            float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(samples);
            Color p = img.at(static_cast<int>(centre.x + radius * std::cos(a)),
                             static_cast<int>(centre.y + radius * std::sin(a)));
            int gap = std::max({std::abs(p.r - colour.r), std::abs(p.g - colour.g), std::abs(p.b - colour.b)});
            hits += gap <= tolerance;
        }
        return hits;
    }
    static float saturation(Color c) {
        int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        return hi == 0 ? 0.0f : static_cast<float>(hi - lo) / static_cast<float>(hi);
    }
    // The body colour of a toon kind fills rings inside the toon drawn at `at`.
    int kind_matches(const render::Image& img, platform::Vec2 at, int id) {
        const float r = toon_radius_px();
        return ring_matches(img, at, r * 0.3f, content::toon_color(id), 48) +
               ring_matches(img, at, r * 0.5f, content::toon_color(id), 48);
    }
    float toon_radius_px() {
        platform::DrawList list;
        platform::build_draw_list(engine(), list);
        return list.pixels_per_unit() * 0.5f;
    }
};

}  // namespace

TEST_F(SceneRender, TheFirstFrameOfANewSceneIsShownAsAScreenshotDrawsIt) {
    // The game as a window or a page shows it: painted frame by frame into one picture.
    engine().prefs().set_int("FirstTime", 0);
    app::ShownGame game;
    const platform::Screen& screen = engine().view().screen();
    std::vector<uint8_t> shown(static_cast<size_t>(screen.width) * screen.height * 4);
    auto show = [&] {
        platform::DrawList list;
        platform::build_draw_list(engine(), list);
        const platform::Placement whole{screen.width, screen.height, {0, 0, screen.width, screen.height}};
        game.hooks().draw(list, whole, [&](const platform::PixelBox& b, const uint8_t* rgba) {
            for (int y = 0; y < b.h; ++y)
                std::copy_n(rgba + static_cast<size_t>(y) * b.w * 4, b.w * 4,
                            &shown[(static_cast<size_t>(b.y + y) * screen.width + b.x) * 4]);
        });
    };
    engine().scenes().load_now(content::kSplashScene);
    for (int i = 0; i < 30; ++i) {
        run.step();
        show();
    }
    // The splash's logo is the menu's title, at another size.
    engine().scenes().load(content::kMainMenuScene);
    run.step();
    show();
    EXPECT_TRUE(shown == frame().rgba);
}

// The part on screen of the play scene's backdrop at 540x960, in the strips of about 65 K
// pixels (121 rows of 540) it is drawn and kept in.
std::vector<render::PictureAt> backdrop_strips() {
    std::vector<render::PictureAt> strips;
    for (int y = 60; y < 1020; y += 121)
        strips.push_back({"board/background", 720, 1080, {90, y, 540, std::min(121, 1020 - y)}});
    return strips;
}

// How many strips of the advertisement over the whole 540x960 screen are kept (it is kept in
// strips of 121 rows, as the skies are).
int ad_strips_kept(const std::string& key) {
    int kept = 0;
    for (int y = 0; y < 960; y += 121)
        kept +=
            render::cached_picture(render::PictureAt{key, 540, 960, {0, y, 540, std::min(121, 960 - y)}}) != nullptr;
    return kept;
}
constexpr int kAdStrips = (960 + 120) / 121;

// The play scene's backdrop is larger than a 9:16 screen (it fills wider windows too): only
// the part on screen is drawn and kept, in strips drawn side by side.
TEST_F(SceneRender, ThePlaySceneKeepsOnlyThePartOfItsBackdropOnScreen) {
    engine().scenes().load_now(content::kPlayScene);
    run.run_seconds(0.5);
    render::clear_picture_cache();
    frame();
    EXPECT_TRUE(render::cached_sizes("board/background").empty()) << "not drawn whole";
    for (const render::PictureAt& strip : backdrop_strips())
        EXPECT_NE(render::cached_picture(strip), nullptr) << "the strip at row " << strip.part.y;
    EXPECT_EQ(render::cached_picture(render::PictureAt{"board/background", 720, 1080, {90, 60, 540, 960}}), nullptr)
        << "kept in strips drawn side by side, not in one piece";
}

// An advertisement over the whole screen hides the scene: nothing under it shows (the same
// pixels over another clear colour and no scene at all), and its picture is all its frame
// keeps. Shown as the window shows it, the scene's pictures go while it shows and its own
// once it closes, the picture always as a screenshot draws it.
TEST_F(SceneRender, AnAdvertisementOverTheScreenHidesTheSceneAndItsPictures) {
    engine().scenes().load_now(content::kPlayScene);
    run.run_seconds(0.5);
    platform::DrawList scene;
    platform::build_draw_list(engine(), scene);
    // How many strips of the backdrop are kept.
    auto backdrop = [] {
        int kept = 0;
        for (const render::PictureAt& strip : backdrop_strips()) kept += render::cached_picture(strip) != nullptr;
        return kept;
    };
    const int all_strips = static_cast<int>(backdrop_strips().size());
    for (const platform::AdKind kind : {platform::AdKind::Interstitial, platform::AdKind::Rewarded}) {
        platform::DrawList ad = scene;
        ad.ads.showing = kind;
        ad.ads.can_close = true;
        ad.ads.shown_for = 2.5f;
        platform::DrawList bare = ad;
        bare.world.clear();
        bare.ui.clear();
        bare.clear = {255, 0, 255, 255};
        render::Image over_scene, over_nothing;
        render::render(ad, over_scene);
        render::render(bare, over_nothing);
        EXPECT_TRUE(over_scene.rgba == over_nothing.rgba);
        render::keep_only_pictures_of(ad);
        EXPECT_EQ(backdrop(), 0);
        EXPECT_EQ(ad_strips_kept(kind == platform::AdKind::Rewarded ? "ad/rewarded" : "ad/interstitial"), kAdStrips);
    }

    app::ShownGame game;
    std::vector<uint8_t> shown(540u * 960 * 4);
    auto show = [&](const platform::DrawList& list) {
        const platform::Placement whole{540, 960, {0, 0, 540, 960}};
        game.hooks().draw(list, whole, [&](const platform::PixelBox& b, const uint8_t* rgba) {
            for (int y = 0; y < b.h; ++y)
                std::copy_n(rgba + static_cast<size_t>(y) * b.w * 4, b.w * 4,
                            &shown[(static_cast<size_t>(b.y + y) * 540 + b.x) * 4]);
        });
        render::Image expected;
        render::render(list, expected);
        return shown == expected.rgba;
    };
    EXPECT_TRUE(show(scene));
    EXPECT_EQ(backdrop(), all_strips);
    platform::DrawList ad = scene;
    ad.ads.showing = platform::AdKind::Interstitial;
    EXPECT_TRUE(show(ad));
    EXPECT_EQ(backdrop(), 0) << "the scene's pictures go while it is hidden";
    ad.ads.can_close = true;
    EXPECT_TRUE(show(ad));
    EXPECT_TRUE(show(scene));
    EXPECT_EQ(ad_strips_kept("ad/interstitial"), 0) << "the advertisement's goes once it closes";
    EXPECT_EQ(backdrop(), all_strips);
}

TEST_F(SceneRender, AShotToonShowsItsKindAtTheTileItLandedIn) {
    engine().scenes().load_now(content::kPlayScene);
    run.run_seconds(0.5);
    shoot(0);
    run.run_seconds(1.0);
    ASSERT_EQ(tile(0, 7)->child_count(), 1);
    render::Image img = frame();
    const platform::Vec2 at = on_screen(tile(0, 7));
    const float r = toon_radius_px();
    // The body colour of kind 0 (the 2) fills the toon, and shows nowhere near the empty tile
    // below it nor as a 4 would.
    EXPECT_GE(kind_matches(img, at, 0), 16);
    EXPECT_LE(kind_matches(img, on_screen(tile(0, 4)), 0), 2);
    EXPECT_LE(kind_matches(img, at, 1), 4);
    // Its number is white type on the lower half of the body.
    int white = 0;
    for (int dy = static_cast<int>(r * 0.1f); dy <= static_cast<int>(r * 0.9f); ++dy)
        for (int dx = -static_cast<int>(r * 0.5f); dx <= static_cast<int>(r * 0.5f); ++dx) {
            Color p = img.at(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
            white += p.r > 225 && p.g > 225 && p.b > 225;
        }
    EXPECT_GT(white, 15);
}

TEST_F(SceneRender, TheRedeemStoreDrawsOnTopOfTheBoard) {
    engine().scenes().load_now(content::kPlayScene);
    run.run_seconds(0.5);
    shoot(2);
    run.run_seconds(1.0);
    const platform::Vec2 centre{270, 480};
    const Color before = frame().at(270, 480);
    engine().input().click_button(engine().find("StoreButton"));
    run.step();
    ASSERT_TRUE(platform::active_in_hierarchy(gm().RedeemStoreDB));
    render::Image img = frame();
    const Color panel = img.at(static_cast<int>(centre.x), static_cast<int>(centre.y));
    // The store's light panel replaces the dark board at the centre of the screen, and the
    // dimmed board shows darker than before around it.
    EXPECT_GT(panel.r + panel.g + panel.b, before.r + before.g + before.b + 150);
    EXPECT_GT(std::min({panel.r, panel.g, panel.b}), 170);
}

TEST_F(SceneRender, ALostGameGreysEveryToon) {
    // One tile holding a 1024: the first holder toon (a 2) fits nowhere.
    start({1, 1});
    engine().prefs().set_int("SaveValue", 1);
    engine().prefs().set_text("GridTile0", "GridTile_c0_r0,9");
    engine().scenes().load_now(content::kPlayScene);
    run.run_seconds(0.5);
    const platform::Vec2 at = on_screen(tile(0, 0));
    const float r = toon_radius_px();
    render::Image playing = frame();
    EXPECT_GE(kind_matches(playing, at, 9), 16);
    run.run_seconds(1.3);  // the game-over test has run: the board is grey, not yet cleared
    ASSERT_TRUE(AppController::IsGameOverFound);
    ASSERT_EQ(tile(0, 0)->child_count(), 1);
    render::Image lost = frame();
    int grey = 0;
    for (int i = 0; i < 24; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / 24.0f;
        Color p =
            lost.at(static_cast<int>(at.x + r * 0.45f * std::cos(a)), static_cast<int>(at.y + r * 0.45f * std::sin(a)));
        grey += saturation(p) < 0.12f;
    }
    EXPECT_GE(grey, 16);
}
