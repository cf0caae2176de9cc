// The renderer knows pictures only through the source set at start-up: it asks for each key
// at each size once, keeps it, and shows nothing while no source is set.
#include <gtest/gtest.h>

#include <string>

#include "content/art.h"
#include "render/picture_cache.h"
#include "render/renderer.h"

namespace render {
namespace {

int g_draws = 0;

// Every picture is one colour: red for "red", blue for any other key.
void draw_plain(Image& img, const std::string& key) {
    ++g_draws;
    clear(img, key == "red" ? Color{255, 0, 0, 255} : Color{0, 0, 255, 255});
}

int shrink_plain(const std::string& key) { return key == "shade" ? 4 : 1; }

struct PictureCache : ::testing::Test {
    void SetUp() override {
        clear_picture_cache();
        g_draws = 0;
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

TEST_F(PictureCache, WithoutASourcePicturesAreClearAndFullSize) {
    set_picture_source({});
    const Image& img = picture("toon/3", 8, 8);
    EXPECT_EQ(img.w, 8);
    EXPECT_EQ(img.at(4, 4).a, 0);
    EXPECT_EQ(picture_shrink("ui/dim"), 1);
}

}  // namespace
}  // namespace render
