// The renderer knows pictures only through the source set at start-up: it asks for each key
// at each size once, keeps it, and shows nothing while no source is set.
#include <gtest/gtest.h>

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

TEST_F(PictureCache, WithoutASourcePicturesAreClearAndFullSize) {
    set_picture_source({});
    const Image& img = picture("toon/3", 8, 8);
    EXPECT_EQ(img.w, 8);
    EXPECT_EQ(img.at(4, 4).a, 0);
    EXPECT_EQ(picture_shrink("ui/dim"), 1);
}

}  // namespace
}  // namespace render
