#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "content/art.h"
#include "render/picture_cache.h"
#include "render/renderer.h"

namespace render {
namespace {

using platform::DrawList;
using platform::DrawUiItem;
using platform::DrawWorldItem;

// Frames drawn with the game's pictures.
struct Render : ::testing::Test {
    void SetUp() override { content::use_game_pictures(); }
};

// A small portrait screen: 270 x 480 pixels, 10 world units tall, 48 pixels a unit.
DrawList small_screen() {
    DrawList list;
    list.screen_w = 270;
    list.screen_h = 480;
    list.camera.center = {0.5f, -1};
    list.camera.ortho_size = 5;
    list.camera.aspect = 270.0f / 480.0f;
    list.clear = {40, 44, 70, 255};
    return list;
}

DrawWorldItem toon_sprite(int id, platform::Vec3 at) {
    DrawWorldItem item;
    item.picture = "toon/" + std::to_string(id);
    item.position = at;
    item.size = {1.5f, 1.5f};
    return item;
}

int channel_gap(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

float saturation(Color c) {
    int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi == 0 ? 0 : static_cast<float>(hi - lo) / hi;
}

TEST_F(Render, ToonSpriteShowsItsColourAtItsScreenPoint) {
    for (int id : {0, 3, 7, 12, 19, 23}) {
        DrawList list = small_screen();
        platform::Vec3 at{1.2f, 0.8f, 0};
        list.world.push_back(toon_sprite(id, at));
        Image out;
        render(list, out);
        ASSERT_EQ(out.w, 270);
        ASSERT_EQ(out.h, 480);
        platform::Vec2 p = list.world_to_screen(at);
        Color c = out.at(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_LE(channel_gap(c, content::toon_color(id)), 24) << "toon " << id;
        // Far from the sprite only the clear colour shows.
        EXPECT_EQ(out.at(10, 470), list.clear);
        EXPECT_EQ(out.at(static_cast<int>(p.x), static_cast<int>(p.y) + 60), list.clear);
    }
}

TEST_F(Render, GreySpriteHasNoColour) {
    DrawList list = small_screen();
    platform::Vec3 at{-0.5f, -2, 0};
    DrawWorldItem item = toon_sprite(9, at);
    item.grey = true;
    list.world.push_back(item);
    Image out;
    render(list, out);
    platform::Vec2 p = list.world_to_screen(at);
    Color c = out.at(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_LT(saturation(c), 0.06f);
    EXPECT_GT(c.r, 30);
    EXPECT_GT(saturation(content::toon_color(9)), 0.5f);
}

TEST_F(Render, TintAlphaFadesAndRotationKeepsTheCentre) {
    DrawList list = small_screen();
    platform::Vec3 at{0, 0, 0};
    DrawWorldItem item = toon_sprite(4, at);
    item.tint = {255, 255, 255, 0};
    list.world.push_back(item);
    Image out;
    render(list, out);
    platform::Vec2 p = list.world_to_screen(at);
    EXPECT_EQ(out.at(static_cast<int>(p.x), static_cast<int>(p.y)), list.clear);
    list.world[0].tint = {255, 255, 255, 255};
    list.world[0].rotation_deg = 30;
    render(list, out);
    EXPECT_LE(channel_gap(out.at(static_cast<int>(p.x), static_cast<int>(p.y)), content::toon_color(4)), 24);
}

TEST_F(Render, GrowingSpriteKeepsItsColourEveryFrame) {
    // A sprite that changes size each frame is drawn from nearby cached sizes, scaled.
    DrawList list = small_screen();
    platform::Vec3 at{0.3f, -0.6f, 0};
    list.world.push_back(toon_sprite(14, at));
    platform::Vec2 p = list.world_to_screen(at);
    Image out;
    for (int frame = 0; frame < 6; ++frame) {
        const ShownSizes before = shown_sizes(list);
        list.world[0].size = {0.8f + frame * 0.13f, 0.8f + frame * 0.13f};
        list.frame = static_cast<uint64_t>(frame);
        render(list, out, &before);
        EXPECT_LE(channel_gap(out.at(static_cast<int>(p.x), static_cast<int>(p.y)), content::toon_color(14)), 24)
            << frame;
        // The sprite ends where its size says: just outside it is clear.
        float half = list.world[0].size.x * list.pixels_per_unit() / 2;
        EXPECT_EQ(out.at(static_cast<int>(p.x + half + 3), static_cast<int>(p.y)), list.clear) << frame;
    }
}

// Without the sizes of a frame before, every picture is drawn at its own size, whatever was
// drawn before: a screenshot does not depend on the frames before it.
TEST_F(Render, AFullRenderIsTheSameWhateverWasDrawnBefore) {
    DrawList list = small_screen();
    list.world.push_back(toon_sprite(5, {0.2f, 0.4f, 0}));
    DrawUiItem badge;
    badge.picture = "ui/badge";
    badge.x = 30, badge.y = 40, badge.w = 120, badge.h = 44;
    list.ui.push_back(badge);
    clear_picture_cache();
    Image fresh;
    render(list, fresh);
    DrawList smaller = list;
    smaller.world[0].size = {1.1f, 1.1f};
    smaller.ui[0].w = 100;
    Image out;
    for (int frame = 0; frame < 3; ++frame) {
        clear_picture_cache();
        render(smaller, out);
        if (frame > 0) render(list, out);  // once more at its own size, then once changed from another
        render(list, out);
        EXPECT_TRUE(out.rgba == fresh.rgba) << "frame " << frame;
    }
}

// The frame's missing pictures are drawn on helper threads, or on the calling thread alone:
// the same pixels either way.
TEST_F(Render, PicturesDrawnWithOrWithoutHelperThreadsAreTheSame) {
    const int helpers = picture_workers();
    DrawList list = small_screen();
    for (int i = 0; i < 8; ++i)
        list.world.push_back(toon_sprite(i, {-1.5f + (i % 4) * 1.2f, -3.0f + (i / 4) * 2.0f, 0}));
    DrawUiItem panel;
    panel.picture = "ui/panel";
    panel.x = 20, panel.y = 300, panel.w = 230, panel.h = 140;
    list.ui.push_back(panel);
    // An advertisement's sky works its rows out side by side.
    DrawList ad = list;
    ad.ads.showing = platform::AdKind::Interstitial;
    std::vector<uint8_t> first, first_ad;
    for (int workers : {0, 3, 7}) {
        set_picture_workers(workers);
        EXPECT_EQ(picture_workers(), workers);
        clear_picture_cache();
        Image out;
        render(list, out);
        if (first.empty()) first = out.rgba;
        EXPECT_TRUE(out.rgba == first) << workers << " helpers";
        render(ad, out);
        if (first_ad.empty()) first_ad = out.rgba;
        EXPECT_TRUE(out.rgba == first_ad) << workers << " helpers, the advertisement";
    }
    set_picture_workers(-1);
    EXPECT_EQ(picture_workers(), 0);
    set_picture_workers(helpers);
}

TEST_F(Render, LineItemDrawsBetweenItsEnds) {
    DrawList list = small_screen();
    DrawWorldItem line;
    line.kind = DrawWorldItem::Kind::Line;
    line.picture = "fx/merge_line";
    line.a = {-1, 1, 0};
    line.b = {2, 1, 0};
    line.line_width = 0.1f;
    list.world.push_back(line);
    Image out;
    render(list, out);
    platform::Vec2 mid = list.world_to_screen({0.5f, 1, 0});
    EXPECT_GT(channel_gap(out.at(static_cast<int>(mid.x), static_cast<int>(mid.y)), list.clear), 100);
    EXPECT_EQ(out.at(static_cast<int>(mid.x), static_cast<int>(mid.y) + 30), list.clear);
}

TEST_F(Render, UiTextStaysInsideItsBox) {
    for (Color colour : {Color{255, 255, 255, 255}, Color{30, 20, 60, 255}}) {
        DrawList list = small_screen();
        DrawUiItem text;
        text.kind = DrawUiItem::Kind::Text;
        text.x = 40, text.y = 100, text.w = 190, text.h = 70;
        text.text = "Merge three toons for a great combo";
        text.font_px = 26;
        text.color = colour;
        list.ui.push_back(text);
        Image out;
        render(list, out);
        int inside = 0, outside = 0;
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) {
                bool in = x >= 40 && x < 230 && y >= 100 && y < 170;
                if (out.at(x, y) != list.clear) ++(in ? inside : outside);
            }
        EXPECT_GT(inside, 300);
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(Render, UiImageAndSliderFillTheirBoxes) {
    DrawList list = small_screen();
    DrawUiItem panel;
    panel.picture = "ui/panel";
    panel.x = 20, panel.y = 20, panel.w = 200, panel.h = 120;
    list.ui.push_back(panel);
    DrawUiItem slider;
    slider.kind = DrawUiItem::Kind::Slider;
    slider.x = 30, slider.y = 300, slider.w = 200, slider.h = 20;
    slider.slider_value = 0.5f;
    list.ui.push_back(slider);
    Image out;
    render(list, out);
    EXPECT_GT(luminance(out.at(120, 80)), 0.8f);  // the light panel face
    EXPECT_EQ(out.at(250, 200), list.clear);
    // The fill (green) shows left of the knob, the darker track right of it.
    Color filled = out.at(60, 310), empty = out.at(200, 310);
    EXPECT_GT(filled.g, filled.r);
    EXPECT_LT(luminance(empty), luminance(filled));
}

TEST_F(Render, AdvertisementOverlay) {
    DrawList list = small_screen();
    list.ads.banner_visible = true;
    Image out;
    render(list, out);
    float banner = banner_height(list.screen_w, list.screen_h);
    EXPECT_GT(banner, 20);
    EXPECT_NE(out.at(135, 479), list.clear);
    EXPECT_EQ(out.at(135, static_cast<int>(480 - banner) - 2), list.clear);

    // A shown rewarded video covers the screen; the close button appears only in its rectangle.
    list.ads.showing = platform::AdKind::Rewarded;
    list.ads.shown_for = 3.5f;
    list.ads.can_close = false;
    Image without_close;
    render(list, without_close);
    EXPECT_NE(without_close.at(135, 10), list.clear);
    list.ads.can_close = true;
    Image with_close;
    render(list, with_close);
    float x, y, size;
    DrawList::ad_close_rect(list.screen_w, list.screen_h, x, y, size);
    int changed_inside = 0, changed_outside = 0;
    for (int py = 0; py < out.h; ++py)
        for (int px = 0; px < out.w; ++px) {
            if (with_close.at(px, py) == without_close.at(px, py)) continue;
            bool in = px >= x - 1 && px <= x + size + 1 && py >= y - 1 && py <= y + size + 1;
            ++(in ? changed_inside : changed_outside);
        }
    EXPECT_GT(changed_inside, static_cast<int>(size * size / 3));
    EXPECT_EQ(changed_outside, 0);

    // The non-personalised note adds a few pixels.
    list.ads.non_personalised = true;
    Image with_note;
    render(list, with_note);
    EXPECT_NE(with_note.rgba, with_close.rgba);
}

TEST_F(Render, EmptyAndUnknownItemsDoNotCrash) {
    DrawList list;
    Image out;
    render(list, out);
    EXPECT_TRUE(out.empty());
    list = small_screen();
    DrawWorldItem unknown = toon_sprite(0, {0, 0, 0});
    unknown.picture = "no/such/picture";
    list.world.push_back(unknown);
    DrawWorldItem zero = toon_sprite(1, {0, 0, 0});
    zero.size = {0, 0};
    list.world.push_back(zero);
    DrawUiItem empty_text;
    empty_text.kind = DrawUiItem::Kind::Text;
    list.ui.push_back(empty_text);
    render(list, out);
    platform::Vec2 p = list.world_to_screen({0, 0, 0});
    EXPECT_NE(out.at(static_cast<int>(p.x), static_cast<int>(p.y)), list.clear);  // the placeholder shows
}

TEST_F(Render, SpriteWithoutPictureShowsNothing) {
    DrawList list = small_screen();
    DrawWorldItem blank = toon_sprite(0, {0, 0, 0});
    blank.picture.clear();  // a landing preview before the holder has a toon
    list.world.push_back(blank);
    DrawUiItem image;
    image.kind = DrawUiItem::Kind::Image;
    image.x = 10;
    image.y = 10;
    image.w = 50;
    image.h = 50;
    list.ui.push_back(image);
    Image out;
    render(list, out);
    platform::Vec2 p = list.world_to_screen({0, 0, 0});
    EXPECT_EQ(out.at(static_cast<int>(p.x), static_cast<int>(p.y)), list.clear);
    EXPECT_EQ(out.at(35, 35), list.clear);
}

// A frame with a bit of everything the renderer draws: sprites turned and tinted, lines,
// pictures, text, a slider, the banner.
DrawList busy_screen() {
    DrawList list = small_screen();
    DrawUiItem backdrop;
    backdrop.picture = "bg/menu";
    backdrop.w = 270, backdrop.h = 480;
    list.ui.push_back(backdrop);
    for (int i = 0; i < 6; ++i) {
        DrawWorldItem toon = toon_sprite(i * 3, {-1.5f + i * 0.7f, 2.0f - i * 0.9f, 0});
        toon.rotation_deg = i * 17.0f;
        if (i == 2) toon.tint = {255, 200, 200, 160};
        if (i == 4) toon.grey = true;
        list.world.push_back(toon);
    }
    DrawWorldItem line;
    line.kind = DrawWorldItem::Kind::Line;
    line.picture = "fx/merge_line";
    line.a = {-1.7f, -2, 0};
    line.b = {1.9f, 1.1f, 0};
    list.world.push_back(line);
    DrawUiItem panel;
    panel.picture = "ui/panel";
    panel.x = 33.5f, panel.y = 301.25f, panel.w = 203, panel.h = 97;
    panel.rotation_deg = 4;
    list.ui.push_back(panel);
    DrawUiItem text;
    text.kind = DrawUiItem::Kind::Text;
    text.text = "Parts and wholes";
    text.x = 40, text.y = 320, text.w = 190, text.h = 40;
    text.color = {255, 255, 255, 230};
    list.ui.push_back(text);
    DrawUiItem slider;
    slider.kind = DrawUiItem::Kind::Slider;
    slider.x = 50, slider.y = 372, slider.w = 170, slider.h = 14;
    slider.slider_value = 0.37f;
    list.ui.push_back(slider);
    list.ads.banner_visible = true;
    list.ads.non_personalised = true;
    return list;
}

TEST_F(Render, APartOfTheFrameIsExactlyThosePixelsOfTheWhole) {
    const DrawList list = busy_screen();
    Image whole;
    render(list, whole);
    render(list, whole);  // every picture at its own size
    const int parts[][4] = {
        {0, 0, 270, 480}, {37, 51, 90, 77}, {101, 290, 150, 130}, {0, 400, 270, 80}, {269, 479, 1, 1}};
    for (const auto& r : parts) {
        Image part;
        render_part(list, r[0], r[1], r[2], r[3], part);
        ASSERT_EQ(part.w, r[2]);
        ASSERT_EQ(part.h, r[3]);
        int differ = 0;
        for (int y = 0; y < r[3]; ++y)
            for (int x = 0; x < r[2]; ++x) differ += part.at(x, y) != whole.at(r[0] + x, r[1] + y);
        EXPECT_EQ(differ, 0) << "part at " << r[0] << "," << r[1];
    }
}

// Parts drawn side by side on the helpers, from an empty cache (the pictures, the slider's
// and the banner's among them, drawn first) or not, are the parts drawn one by one.
TEST_F(Render, PartsDrawnSideBySideAreThePartsDrawnOneByOne) {
    const DrawList list = busy_screen();
    const std::vector<PixelRect> parts = {{0, 0, 270, 64},   {0, 64, 270, 64},     {37, 51, 90, 77},
                                          {0, 400, 270, 80}, {101, 290, 150, 130}, {269, 479, 1, 1}};
    std::vector<Image> alone(parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        render_part(list, parts[i].x, parts[i].y, parts[i].w, parts[i].h, alone[i], i > 0);
    const int helpers = picture_workers();
    for (const int workers : {0, 3, 7}) {
        set_picture_workers(workers);
        for (const bool fresh : {true, false}) {
            if (fresh) clear_picture_cache();
            std::vector<Image> together;
            render_parts(list, parts, together);
            ASSERT_EQ(together.size(), parts.size());
            for (size_t i = 0; i < parts.size(); ++i) {
                EXPECT_EQ(together[i].origin_x, parts[i].x);
                EXPECT_EQ(together[i].origin_y, parts[i].y);
                EXPECT_TRUE(together[i].rgba == alone[i].rgba) << workers << " helpers, part " << i;
            }
        }
    }
    set_picture_workers(helpers);
}

TEST_F(Render, TheShadeBehindDialogsIsDrawnSmallAndReachesTheEdges) {
    DrawList list = small_screen();
    list.clear = {200, 210, 220, 255};
    DrawUiItem dim;
    dim.picture = "ui/dim";
    dim.w = 270, dim.h = 480;
    list.ui.push_back(dim);
    clear_picture_cache();
    Image out;
    render(list, out);
    // It darkens the whole screen, the corners as much as their neighbours (no light rim
    // where the small picture ends), and more at the corners than in the middle.
    EXPECT_LT(luminance(out.at(135, 240)), luminance(list.clear) * 0.6f);
    for (auto [x, y] : {std::pair{0, 0}, {269, 0}, {0, 479}, {269, 479}}) {
        const int nx = x == 0 ? 3 : x - 3, ny = y == 0 ? 3 : y - 3;
        EXPECT_LE(std::abs(out.at(x, y).r - out.at(nx, ny).r), 2) << x << "," << y;
        EXPECT_LT(luminance(out.at(x, y)), luminance(out.at(135, 240)));
    }
    // The picture kept for it is a small fraction of the screen's pixels.
    EXPECT_LT(picture_cache_bytes(), 270u * 480 * 4 / 16);
}

// On one thread within a budget, a large picture is drawn a strip of rows a call (here each
// call's budget is spent after one), and kept once it is whole: the pixels of the picture
// drawn at once. Another frame's picture drawn meanwhile does not spoil it.
TEST_F(Render, ALargePictureIsDrawnAStripACallWithinABudget) {
    const int helpers = picture_workers();
    set_picture_workers(0);
    clear_picture_cache();
    // Skies shown turned: kept whole (one shown pixel for pixel is kept in strips of its own).
    auto turned_sky = [](const char* key) {
        DrawList list = small_screen();
        list.screen_w = 540, list.screen_h = 960;
        DrawUiItem sky;
        sky.picture = key;
        sky.w = 540, sky.h = 960;
        sky.rotation_deg = 1;
        list.ui.push_back(sky);
        return list;
    };
    const DrawList menu = turned_sky("bg/menu"), splash = turned_sky("bg/splash");
    const auto budget = std::chrono::nanoseconds(1);
    int calls = 0;
    for (PicturesDrawn d{false, false}; !d.ready && calls < 100; ++calls) {
        if (calls == 3) draw_missing_pictures_within(splash, nullptr, budget);  // begins the splash's sky
        d = draw_missing_pictures_within(menu, nullptr, budget);
        EXPECT_TRUE(d.drew);
        EXPECT_EQ(cached_picture("bg/menu", 540, 960) != nullptr, d.ready) << "call " << calls;
    }
    // 65536 pixels a strip: 121 rows of 540, 8 strips; twice the first 3 after the splash's.
    EXPECT_EQ(calls, 11);
    const Image in_strips = *cached_picture("bg/menu", 540, 960);
    EXPECT_EQ(draw_missing_pictures_within(menu, nullptr, budget).drew, false);
    clear_picture_cache();
    EXPECT_TRUE(picture("bg/menu", 540, 960).rgba == in_strips.rgba);
    // With time enough, all of it in one call.
    clear_picture_cache();
    EXPECT_TRUE(draw_missing_pictures_within(menu, nullptr, std::chrono::seconds(10)).ready);
    EXPECT_TRUE(cached_picture("bg/menu", 540, 960)->rgba == in_strips.rgba);
    clear_picture_cache();
    set_picture_workers(helpers);
}

TEST_F(Render, PicturesNoLongerShownAreLetGo) {
    clear_picture_cache();
    DrawList list = small_screen();
    DrawUiItem panel;
    panel.picture = "ui/panel";
    panel.x = 20, panel.y = 20, panel.w = 200, panel.h = 120;
    list.ui.push_back(panel);
    Image out;
    render(list, out);
    const size_t with_panel = picture_cache_bytes();
    EXPECT_GE(with_panel, 200u * 120 * 4);
    // A few seconds of frames without it.
    list.ui.clear();
    list.world.push_back(toon_sprite(2, {0, 0, 0}));
    for (int frame = 0; frame < 200; ++frame) render(list, out);
    EXPECT_LT(picture_cache_bytes(), 200u * 120 * 4);
    EXPECT_NE(cached_picture("toon/2", 72, 72), nullptr);  // 1.5 units at 48 pixels a unit
}

}  // namespace
}  // namespace render

// The store's video is a sample that grants nothing: its caption never promises a reward.
TEST(RewardedVideoCaption, SaysItIsASampleWithNoRewardAndCountsDown) {
    struct Case {
        float shown_for;
        std::string caption;
    };
    for (const Case& c : {Case{0.0f, "Sample, no reward: 3 s"}, Case{0.5f, "Sample, no reward: 3 s"},
                          Case{1.2f, "Sample, no reward: 2 s"}, Case{2.99f, "Sample, no reward: 1 s"},
                          Case{3.0f, "Sample over: no reward"}, Case{10.0f, "Sample over: no reward"}})
        EXPECT_EQ(render::rewarded_video_caption(c.shown_for), c.caption) << c.shown_for;
}
