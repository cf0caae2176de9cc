#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/art.h"
#include "render/picture_cache.h"

namespace content {
namespace {

using platform::Color;
using render::cached_picture;
using render::clear_picture_cache;
using render::Image;
using render::picture;
using render::picture_cache_bytes;

// Pictures asked for the way the renderer asks for them.
struct Pictures : ::testing::Test {
    // The cache draws by key, so the game's pictures must be installed before the first picture()
    // call of each test.
    void SetUp() override { use_game_pictures(); }
};

// CIE lightness L* (0..100) of an sRGB colour.
double lightness(Color c) {
    // Undoes the sRGB curve, whose dark end is a straight line: luminance can only be summed from
    // linear light.
    auto lin = [](double v) {
        v /= 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white has y = 1 and L* = 116 - 16 = 100. A grey of 119 has y of
    // about 0.184 and L* of about 50. Near black the cube root gives way to a straight line, which
    // reaches 0 at y = 0.
    double y = 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    return y > 0.008856 ? 116 * std::cbrt(y) - 16 : 903.3 * y;
}

// Straight-line distance in RGB, from 0 to about 442 (black to white).
double distance(Color a, Color b) {
    return std::sqrt(std::pow(a.r - b.r, 2.0) + std::pow(a.g - b.g, 2.0) + std::pow(a.b - b.b, 2.0));
}

TEST(ToonColours, AreDistinctAndNeighboursDifferInLightness) {
    for (int i = 0; i < kToonKinds; ++i) {
        for (int j = i + 1; j < kToonKinds; ++j) {
            EXPECT_GE(distance(toon_color(i), toon_color(j)), 40) << "kinds " << i << " and " << j;
        }
        if (i + 1 < kToonKinds) {
            EXPECT_GE(std::abs(lightness(toon_color(i)) - lightness(toon_color(i + 1))), 15)
                << "kinds " << i << ", " << i + 1;
        }
    }
}

TEST(ToonLabel, ShortensThousandsAndMillions) {
    const std::pair<long long, const char*> cases[] = {
        {2, "2"}, {512, "512"}, {1024, "1K"}, {16384, "16K"}, {524288, "512K"}, {1048576, "1M"}, {16777216, "16M"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(toon_label(number), text) << number;
    EXPECT_EQ(toon_label(toon_number(0)), "2");
    EXPECT_EQ(toon_label(toon_number(kToonKinds - 1)), "16M");
}

// Counts pixels with any alpha at all. Alpha is the fourth byte, hence the start at 3 and the step
// of 4.
int visible_pixels(const Image& img) {
    int n = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 0;
    return n;
}

TEST_F(Pictures, EveryKeyDrawsSomethingAtTheAskedSize) {
    std::vector<std::string> keys = picture_keys();
    std::vector<std::string> required = {
        "board/background", "board/column",     "board/tile",       "board/guide_line", "board/holder",
        "board/header",     "fx/spawn",         "fx/fetch",         "fx/ring",          "fx/smoke",
        "fx/merge_line",    "tool/magic_stick", "ui/panel",         "ui/panel_header",  "ui/dim",
        "ui/button/green",  "ui/button/blue",   "ui/button/orange", "ui/button/red",    "ui/button/grey",
        "ui/round_button",  "ui/badge",         "ui/slider/track",  "ui/slider/fill",   "ui/slider/knob",
        "ui/title",         "ui/loading",       "ui/tutorial",      "ui/toast",         "bg/menu",
        "bg/splash",        "menu/ornament",    "ad/interstitial",  "ad/rewarded",      "ad/banner"};
    for (const char* icon : {"undo", "magic", "home", "store", "trophy", "cash", "settings", "plus", "minus", "close",
                             "video", "star", "music", "sound"})
        required.push_back(std::string("ui/icon/") + icon);
    for (int i = 0; i < kToonKinds; ++i) required.push_back("toon/" + std::to_string(i));
    for (int i = 0; i < 3; ++i) required.push_back("menu/character/" + std::to_string(i));
    for (const std::string& key : required)
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key << " is missing";
    for (const std::string& key : keys) {
        EXPECT_TRUE(has_picture(key)) << key;
        const Image& img = picture(key, 48, 40);
        ASSERT_EQ(img.w, 48) << key;
        ASSERT_EQ(img.h, 40) << key;
        EXPECT_GT(visible_pixels(img), 48 * 40 / 20) << key;
    }
    clear_picture_cache();
}

TEST_F(Pictures, BlinkClipsCloseTheEyesAndUnknownClipsGiveTheBase) {
    for (const std::string base : {"toon/5", "menu/character/1"}) {
        // This reference is read again after further picture() calls, so the cache must leave it
        // in place while they add theirs.
        const Image& open = picture(base, 96, 96);
        for (const char* clip : {"#Closed", "#Closed1", "#Closed2"}) {
            const Image& shut = picture(base + clip, 96, 96);
            EXPECT_NE(shut.rgba, open.rgba) << base << clip;
        }
        // A clip name without a drawing of its own falls back to the picture before the '#', pixel
        // for pixel.
        EXPECT_EQ(picture(base + "#NoSuchClip", 96, 96).rgba, open.rgba) << base;
        EXPECT_TRUE(has_picture(base + "#Closed"));
    }
}

TEST_F(Pictures, UnknownKeysGiveAVisiblePlaceholder) {
    // picture() still returns an image for a key that has_picture() denies, and it must cover more
    // than half of its area.
    EXPECT_FALSE(has_picture("no/such/picture"));
    const Image& img = picture("no/such/picture", 64, 64);
    EXPECT_EQ(img.w, 64);
    EXPECT_GT(visible_pixels(img), 64 * 64 / 2);
    // Odd sizes are clamped, never a crash.
    EXPECT_EQ(picture("toon/1", 0, -5).w, 1);
}

// The pictures that can be larger than the screen, the skies as large as it, and the large
// ones a browser draws a strip at a time, are drawn a part at a time: every part, at every
// size, has exactly the pixels of the whole picture there.
TEST_F(Pictures, APartOfALargePictureHasTheWholePicturesPixels) {
    std::vector<std::string> drawn_in_parts;
    for (const std::string& key : picture_keys())
        if (render::picture_parts(key)) drawn_in_parts.push_back(key);
    std::sort(drawn_in_parts.begin(), drawn_in_parts.end());
    EXPECT_EQ(drawn_in_parts,
              (std::vector<std::string>{"ad/interstitial", "ad/rewarded", "bg/menu", "bg/splash", "board/background",
                                        "board/header", "ui/panel", "ui/tutorial"}));
    struct Case {
        int w, h;
        render::PicturePart part;
    };
    // The play scene's backdrop at 540x960 and 612x1088, a band of a phone's, a corner; strips
    // of rows across a whole phone screen (odd and even widths, the last one short), and parts
    // of an even width's left half, right half and middle (a sky worked out as a mirror).
    const Case cases[] = {
        {720, 1080, {90, 60, 540, 960}},   {816, 1224, {102, 68, 612, 1088}},  {1440, 2160, {180, 1000, 1080, 64}},
        {300, 200, {0, 150, 37, 50}},      {1071, 2379, {0, 0, 1071, 61}},     {1071, 2379, {0, 2318, 1071, 61}},
        {1071, 2379, {0, 2304, 1071, 75}}, {1080, 2400, {0, 1152, 1080, 128}}, {1080, 2400, {0, 1200, 1080, 60}},
        {1080, 2400, {100, 300, 300, 40}}, {1080, 2400, {700, 900, 300, 40}},  {1080, 2400, {400, 1500, 333, 40}}};
    for (const std::string& key : drawn_in_parts)
        for (const Case& c : cases) {
            SCOPED_TRACE(key + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
            clear_picture_cache();
            const Image whole = picture(key, c.w, c.h);
            const Image& part = picture(render::PictureAt{key, c.w, c.h, c.part});
            ASSERT_EQ(part.w, c.part.w);
            ASSERT_EQ(part.h, c.part.h);
            bool same = true;
            for (int y = 0; y < part.h && same; ++y)
                same = std::equal(part.row(y), part.row(y) + part.w * 4, whole.row(c.part.y + y) + c.part.x * 4);
            EXPECT_TRUE(same);
        }
    clear_picture_cache();
}

// What lies under an advertisement over the whole screen is not drawn: its pictures must
// hide everything, at any size.
TEST_F(Pictures, TheAdvertisementsOverTheWholeScreenAreOpaque) {
    for (const char* key : {"ad/interstitial", "ad/rewarded"})
        for (const auto& [w, h] : {std::pair{540, 960}, {612, 1088}, {1080, 1920}, {525, 700}, {360, 640}, {7, 3}}) {
            const Image& img = picture(key, w, h);
            long seen_through = 0;
            // Even an alpha of 254 counts, so a softened edge at the picture's border would fail.
            for (size_t i = 3; i < img.rgba.size(); i += 4) seen_through += img.rgba[i] != 255;
            EXPECT_EQ(seen_through, 0) << key << " at " << w << "x" << h;
        }
    clear_picture_cache();
}

TEST_F(Pictures, AreCachedBySize) {
    clear_picture_cache();
    // cached_picture() only looks up and draws nothing, so it is null until picture() has made
    // that size. Afterwards both give the same object, not an equal copy.
    EXPECT_EQ(cached_picture("toon/3", 50, 50), nullptr);
    const Image& first = picture("toon/3", 50, 50);
    EXPECT_EQ(cached_picture("toon/3", 50, 50), &first);
    EXPECT_EQ(&picture("toon/3", 50, 50), &first);
    // One pixel more in width is another entry; a near size is not reused.
    EXPECT_EQ(cached_picture("toon/3", 51, 50), nullptr);
    EXPECT_GE(picture_cache_bytes(), 50u * 50 * 4);
    clear_picture_cache();
    EXPECT_EQ(picture_cache_bytes(), 0u);
}

}  // namespace
}  // namespace content
