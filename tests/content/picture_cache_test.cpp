// The renderer knows pictures only through the source set at start-up: it asks for each key
// at each size once, keeps it, and shows nothing while no source is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "content/art.h"
#include "render/picture_cache.h"
#include "render/renderer.h"

namespace render {
namespace {

int g_draws = 0;
std::mutex g_threads_mutex;
std::set<std::thread::id> g_threads;  // that drew pictures

// Every picture is one colour: red for "red", blue for any other key.
void draw_plain(Image& img, const std::string& key) {
    {
        std::lock_guard<std::mutex> lock(g_threads_mutex);
        ++g_draws;
        g_threads.insert(std::this_thread::get_id());
    }
    clear(img, key == "red" ? Color{255, 0, 0, 255} : Color{0, 0, 255, 255});
}

int shrink_plain(const std::string& key) { return key == "shade" ? 4 : 1; }

struct PictureCache : ::testing::Test {
    void SetUp() override {
        clear_picture_cache();
        g_draws = 0;
        g_threads.clear();
    }
    // The other tests of this program draw the game's pictures.
    void TearDown() override {
        clear_picture_cache();
        content::use_game_pictures();
    }
};

TEST_F(PictureCache, EachKeyAndSizeIsDrawnOnceByTheSource) {
    set_picture_source({draw_plain, shrink_plain});
    const Image& red = picture("red", 10, 6);
    EXPECT_EQ(red.w, 10);
    EXPECT_EQ(red.h, 6);
    EXPECT_EQ(red.at(4, 3), (Color{255, 0, 0, 255}));
    EXPECT_EQ(&picture("red", 10, 6), &red);
    EXPECT_EQ(cached_picture("red", 10, 6), &red);
    EXPECT_EQ(g_draws, 1);
    picture("red", 11, 6);
    picture("blue", 10, 6);
    EXPECT_EQ(g_draws, 3);
    EXPECT_EQ(cached_sizes("red"), (std::vector<std::pair<int, int>>{{10, 6}, {11, 6}}));
    EXPECT_TRUE(cached_sizes("green").empty());
    EXPECT_EQ(picture_shrink("shade"), 4);
    EXPECT_EQ(picture_shrink("red"), 1);
}

TEST_F(PictureCache, TheRendererShowsTheSourcesPictures) {
    set_picture_source({draw_plain, shrink_plain});
    platform::DrawList list;
    list.screen_w = 40;
    list.screen_h = 40;
    list.clear = {0, 0, 0, 255};
    platform::DrawUiItem item;
    item.picture = "red";
    item.x = 10, item.y = 10, item.w = 20, item.h = 20;
    list.ui.push_back(item);
    Image out;
    render(list, out);
    EXPECT_EQ(out.at(20, 20), (Color{255, 0, 0, 255}));
    EXPECT_EQ(out.at(5, 5), (Color{0, 0, 0, 255}));
    EXPECT_NE(cached_picture("red", 20, 20), nullptr);
}

platform::DrawList screen_with(std::initializer_list<std::pair<const char*, float>> pictures) {
    platform::DrawList list;
    list.screen_w = 200;
    list.screen_h = 200;
    float x = 0;
    for (const auto& [key, size] : pictures) {
        platform::DrawUiItem item;
        item.picture = key;
        item.x = x, item.y = 10, item.w = item.h = size;
        list.ui.push_back(item);
        x += size;
    }
    return list;
}

// A picture changing size is drawn from a size already drawn, from 0.8 to 2 times as large
// as it is shown; beyond that, at a size near its own. Still, at its own size.
TEST_F(PictureCache, APictureChangingSizeIsDrawnFromANearbySizeAlreadyDrawn) {
    set_picture_source({draw_plain, shrink_plain});
    platform::DrawList list = screen_with({{"red", 40}});
    Image out;
    render(list, out);
    EXPECT_EQ(g_draws, 1);
    for (float size : {44.0f, 48.0f, 50.0f, 36.0f, 30.0f, 21.0f}) {
        const ShownSizes before = shown_sizes(list);
        list.ui[0].w = list.ui[0].h = size;
        render(list, out, &before);
        EXPECT_EQ(g_draws, 1) << size;
        EXPECT_EQ(out.at(static_cast<int>(size / 2), 10 + static_cast<int>(size / 2)), (Color{255, 0, 0, 255})) << size;
    }
    // Far from any size drawn: one size near it is drawn, and serves the next frames.
    for (float size : {64.0f, 66.0f, 62.0f}) {
        const ShownSizes before = shown_sizes(list);
        list.ui[0].w = list.ui[0].h = size;
        render(list, out, &before);
    }
    EXPECT_EQ(g_draws, 2);
    EXPECT_EQ(cached_picture("red", 62, 62), nullptr);
    // Still: at its own size.
    render(list, out, nullptr);
    EXPECT_EQ(g_draws, 3);
    EXPECT_NE(cached_picture("red", 62, 62), nullptr);
    // A picture the frame before did not show is drawn at its own size.
    const ShownSizes before = shown_sizes(list);
    list.ui.push_back(list.ui[0]);
    list.ui[1].picture = "blue";
    list.ui[1].w = 30;
    render(list, out, &before);
    EXPECT_NE(cached_picture("blue", 30, 62), nullptr);
}

TEST_F(PictureCache, WithNoHelperThreadsEveryPictureIsDrawnOnTheCallingThread) {
    set_picture_source({draw_plain, shrink_plain});
    const int helpers = picture_workers();
    set_picture_workers(0);
    Image out;
    render(screen_with({{"red", 20}, {"a", 21}, {"b", 22}, {"c", 23}, {"d", 24}, {"e", 25}}), out);
    EXPECT_EQ(g_draws, 6);
    EXPECT_EQ(g_threads, (std::set<std::thread::id>{std::this_thread::get_id()}));
    set_picture_workers(helpers);
}

// A new scene keeps the pictures its first frame shows, at the sizes it shows them.
TEST_F(PictureCache, KeepingOnlyTheNextFramesPictures) {
    set_picture_source({draw_plain, shrink_plain});
    Image out;
    render(screen_with({{"red", 20}, {"blue", 30}, {"green", 40}}), out);
    render(screen_with({{"red", 24}}), out);
    EXPECT_EQ(g_draws, 4);
    keep_only_pictures_of(screen_with({{"red", 20}, {"green", 40}, {"shade", 80}}));
    EXPECT_NE(cached_picture("red", 20, 20), nullptr);
    EXPECT_NE(cached_picture("green", 40, 40), nullptr);
    EXPECT_EQ(cached_picture("red", 24, 24), nullptr);
    EXPECT_EQ(cached_picture("blue", 30, 30), nullptr);
    EXPECT_EQ(cached_sizes("red"), (std::vector<std::pair<int, int>>{{20, 20}}));
    // The pixels of the two kept, and no others.
    EXPECT_GE(picture_cache_bytes(), (20u * 20 + 40 * 40) * 4);
    EXPECT_LT(picture_cache_bytes(), (20u * 20 + 40 * 40 + 24 * 24) * 4);
}

// A picture whose every pixel tells where it lies in the whole picture and how large that
// is; "parts" can be drawn a part at a time, any other key whole only.
Color where(int x, int y, int w, int h) {
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(w + h), 255};
}
void draw_where(Image& img, const std::string&) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const Color c = where(x, y, img.w, img.h);
            std::copy_n(&c.r, 4, img.row(y) + x * 4);
        }
}
int g_parts_drawn = 0;
bool draws_parts_where(const std::string& key) { return key == "parts"; }
void draw_part_where(Image& img, const std::string&, int whole_w, int whole_h) {
    ++g_parts_drawn;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const Color c = where(img.origin_x + x, img.origin_y + y, whole_w, whole_h);
            std::copy_n(&c.r, 4, img.row(y) + x * 4);
        }
}

TEST_F(PictureCache, APartIsDrawnAndKeptAloneWithTheWholePicturesPixels) {
    set_picture_source({draw_where, nullptr, draws_parts_where, draw_part_where});
    g_parts_drawn = 0;
    EXPECT_TRUE(picture_parts("parts"));
    EXPECT_FALSE(picture_parts("whole"));
    for (const char* key : {"parts", "whole"}) {
        SCOPED_TRACE(key);
        const PictureAt at{key, 90, 120, {10, 20, 30, 40}};
        const Image& part = picture(at);
        ASSERT_EQ(part.w, 30);
        ASSERT_EQ(part.h, 40);
        EXPECT_EQ(part.origin_x, 0);
        EXPECT_EQ(part.origin_y, 0);
        EXPECT_EQ(part.at(0, 0), where(10, 20, 90, 120));
        EXPECT_EQ(part.at(29, 39), where(39, 59, 90, 120));
        EXPECT_EQ(cached_picture(at), &part);
        EXPECT_EQ(&picture(at), &part);
        EXPECT_EQ(cached_picture(key, 90, 120), nullptr) << "the whole picture is not kept";
        EXPECT_TRUE(cached_sizes(key).empty()) << "a part is no size of the picture";
    }
    EXPECT_EQ(g_parts_drawn, 1) << "only the key that draws parts";
    // Only the part's pixels are held (a whole picture was drawn for "whole" and let go).
    EXPECT_LT(picture_cache_bytes(), 2u * (30 * 40 * 4 + 200));
    // A part reaching past the picture is the part inside it; one that is all of it, the picture.
    EXPECT_EQ(picture(PictureAt{"parts", 90, 120, {80, -5, 30, 10}}).w, 10);
    EXPECT_EQ(cached_picture(PictureAt{"parts", 90, 120, {80, 0, 10, 5}}),
              &picture(PictureAt{"parts", 90, 120, {80, 0, 10, 5}}));
    EXPECT_EQ(&picture(PictureAt{"parts", 90, 120, {0, 0, 90, 120}}), &picture("parts", 90, 120));
    // Kept or let go as pictures are.
    keep_only_pictures({PictureAt{"parts", 90, 120, {10, 20, 30, 40}}});
    EXPECT_NE(cached_picture(PictureAt{"parts", 90, 120, {10, 20, 30, 40}}), nullptr);
    EXPECT_EQ(cached_picture("parts", 90, 120), nullptr);
    EXPECT_EQ(cached_picture(PictureAt{"whole", 90, 120, {10, 20, 30, 40}}), nullptr);
}

// A picture larger than the screen, shown at its own size: only the part on screen is drawn
// and kept, and the frame's pixels are the same as with the whole picture. Turned, it is
// drawn whole.
TEST_F(PictureCache, OfAPictureLargerThanTheScreenOnlyThePartOnScreenIsKept) {
    platform::DrawList list;
    list.screen_w = 60;
    list.screen_h = 80;
    list.clear = {0, 0, 0, 255};
    platform::DrawUiItem item;
    item.picture = "parts";
    item.x = -17.3f, item.y = -9.6f, item.w = 100, item.h = 110;
    list.ui.push_back(item);
    Image whole_frame, part_frame;
    set_picture_source({draw_where, nullptr, nullptr, nullptr});
    render(list, whole_frame);
    ASSERT_NE(cached_picture("parts", 100, 110), nullptr);
    clear_picture_cache();

    set_picture_source({draw_where, nullptr, draws_parts_where, draw_part_where});
    render(list, part_frame);
    EXPECT_TRUE(part_frame.rgba == whole_frame.rgba);
    EXPECT_EQ(cached_picture("parts", 100, 110), nullptr);
    // The picture's top left lands at (-17, -10): its pixels from (17, 10) on show.
    EXPECT_NE(cached_picture(PictureAt{"parts", 100, 110, {17, 10, 60, 80}}), nullptr);
    EXPECT_LT(picture_cache_bytes(), 60u * 80 * 4 + 200);
    // A frame drawn a band at a time, and the next scene's pictures, use the same part.
    Image band;
    render_part(list, 0, 30, 60, 20, band);
    EXPECT_TRUE(std::equal(band.rgba.begin(), band.rgba.end(), whole_frame.rgba.begin() + 30 * 60 * 4));
    keep_only_pictures_of(list);
    EXPECT_NE(cached_picture(PictureAt{"parts", 100, 110, {17, 10, 60, 80}}), nullptr);

    list.ui[0].rotation_deg = 10;
    render(list, part_frame);
    EXPECT_NE(cached_picture("parts", 100, 110), nullptr) << "a turned picture is drawn whole";
    // Wholly off screen: nothing of it is drawn.
    clear_picture_cache();
    list.ui[0].rotation_deg = 0;
    list.ui[0].x = 70;
    render(list, part_frame);
    EXPECT_EQ(picture_cache_bytes(), 0u);
}

// The pictures let go of are handed back, to be freed wherever that costs least.
TEST_F(PictureCache, KeepingOnlySomeHandsBackThePicturesLetGo) {
    set_picture_source({draw_plain, shrink_plain});
    picture("red", 20, 20);
    picture("blue", 30, 30);
    picture("green", 40, 40);
    const std::vector<std::shared_ptr<const Image>> let_go = keep_only_pictures({PictureAt{"green", 40, 40, {}}});
    ASSERT_EQ(let_go.size(), 2u);
    std::set<std::pair<int, int>> sizes;
    for (const auto& img : let_go) sizes.insert({img->w, img->h});
    EXPECT_EQ(sizes, (std::set<std::pair<int, int>>{{20, 20}, {30, 30}}));
    EXPECT_NE(cached_picture("green", 40, 40), nullptr);
    EXPECT_LT(picture_cache_bytes(), (40u * 40 + 20 * 20) * 4);  // the cache holds only green
}

// Bound to some bytes, the cache lets go of what the frame did not show, the least recently
// used first (a small picture once the last ten frames did not), and never of what it shows,
// even beyond the bound.
TEST_F(PictureCache, BoundToSomeBytesOnlyWhatWasShownLatelyIsKeptBeyondThem) {
    set_picture_source({draw_plain, shrink_plain});
    const std::size_t one = 100u * 100 * 4;  // large: a thirty-second of the bound or more
    // Whether key is kept (cached_sizes leaves the order of use as it is).
    auto kept = [](const char* key) { return !cached_sizes(key).empty(); };
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) drop_pictures_unused_for(1000);
    };
    keep_pictures_within(2 * one + 1000);
    frames(1);
    picture("red", 100, 100);
    picture("blue", 100, 100);
    picture("green", 100, 100);  // beyond the bound: all three are this frame's
    EXPECT_TRUE(kept("red") && kept("blue") && kept("green"));
    frames(1);
    picture("blue", 100, 100);
    picture("small", 10, 10);
    picture("grey", 100, 100);  // red and green go, blue and the small one are this frame's
    EXPECT_FALSE(kept("red"));
    EXPECT_FALSE(kept("green"));
    EXPECT_TRUE(kept("blue") && kept("grey") && kept("small"));
    frames(9);
    picture("red", 100, 100);  // the large ones go; the small one was shown 9 frames ago
    EXPECT_FALSE(kept("blue"));
    EXPECT_TRUE(kept("small"));
    frames(1);
    picture("green", 100, 100);
    EXPECT_FALSE(kept("small"));
    EXPECT_LT(picture_cache_bytes(), 2 * one + 1000);
    EXPECT_EQ(g_draws, 7);
    keep_pictures_within(0);
    picture("blue", 100, 100);
    picture("grey", 100, 100);
    EXPECT_EQ(picture_cache_bytes() / one, 4u) << "no bound";
}

TEST_F(PictureCache, WithoutASourcePicturesAreClearAndFullSize) {
    set_picture_source({});
    const Image& img = picture("toon/3", 8, 8);
    EXPECT_EQ(img.w, 8);
    EXPECT_EQ(img.at(4, 4).a, 0);
    EXPECT_EQ(picture_shrink("ui/dim"), 1);
}

}  // namespace
}  // namespace render
