/*
 * Checks text handling from number labels and UTF-8 decoding through measuring and fitting to the
 * pixels drawn. The measuring tests mostly compare sizes with one another rather than pin exact
 * widths. The drawing tests scan the alpha and colour of every pixel of the resulting image.
 */
#include <gtest/gtest.h>

#include "content/art.h"
#include "content/text.h"

namespace content {
namespace {

TEST(ToonLabel, ShortensThousandsAndMillions) {
    const std::pair<long long, const char*> cases[] = {
        {2, "2"},           {512, "512"},      {1024, "1K"}, {16384, "16K"},
        {524288, "512K"},   {1048576, "1M"},   {16777216, "16M"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(toon_label(number), text) << number;
    EXPECT_EQ(toon_label(toon_number(0)), "2");
    // Kinds count from 0, so this is the last one; adding a kind changes the expected label.
    EXPECT_EQ(toon_label(toon_number(kToonKinds - 1)), "16M");
}

TEST(Text, MeasuresGrowWithTextAndSize) {
    float one = text_width("8", 20);
    EXPECT_GT(one, 5);
    EXPECT_GT(text_width("888", 20), one * 2.5f);
    EXPECT_NEAR(text_width("888", 40), text_width("888", 20) * 2, 2);
    EXPECT_EQ(text_width("", 20), 0);
    // Wrapping breaks into lines no wider than asked.
    TextSize wrapped = measure_text("merge the toons to win", 20, 90);
    EXPECT_GE(wrapped.lines, 2);
    EXPECT_LE(wrapped.w, 90);
    EXPECT_EQ(measure_text("one\ntwo", 20).lines, 2);
}

TEST(Text, LongTextShrinksToFitItsBox) {
    TextStyle st;
    st.px = 40;
    EXPECT_FLOAT_EQ(fitted_px("Hi", 200, 60, st), 40);
    EXPECT_LT(fitted_px("A very long sentence that cannot fit", 120, 40, st), 40);
    // Same sentence and box as the line above, where the size dropped; with shrinking off, 40
    // comes back although the text does not fit.
    st.shrink = false;
    EXPECT_FLOAT_EQ(fitted_px("A very long sentence that cannot fit", 120, 40, st), 40);
}

TEST(Text, DrawsInsideTheBoxOnly) {
    Image img = make_image(120, 60);
    TextStyle st;
    st.px = 30;
    st.outline = 3;
    draw_text(img, "Wonderful merge!", 20, 10, 80, 40, st);
    int inside = 0, outside = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // Half-open on both axes: the 80 by 40 box at (20, 10) covers columns 20 to 99 and
            // rows 10 to 49, so an outline pixel in column 100 counts as outside.
            bool in = x >= 20 && x < 100 && y >= 10 && y < 50;
            if (img.at(x, y).a > 0) ++(in ? inside : outside);
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST(Text, OutlineIsDarkAndFillKeepsItsColour) {
    TextStyle st;
    st.px = 40;
    st.color = rgb(0xffffff);
    st.outline = 4;
    st.outline_color = rgb(0x000000);
    const Image& img = text_image("O", 60, 60, st);
    bool white = false, black = false;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            Color c = img.at(x, y);
            // Only opaque pixels count, which leaves out blended edges; red alone tells white from
            // black.
            if (c.a == 255 && c.r == 255) white = true;
            if (c.a == 255 && c.r == 0) black = true;
        }
    EXPECT_TRUE(white);
    EXPECT_TRUE(black);
    // The same request comes from the cache.
    EXPECT_EQ(&text_image("O", 60, 60, st), &img);
}

TEST(Text, DecodesUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(decode_utf8("a\xc3\xa9\xe2\x82\xac"), (std::u32string{U'a', U'\u00e9', U'\u20ac'}));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xff escape.
    EXPECT_EQ(decode_utf8("\xff" "b"), (std::u32string{0xFFFD, U'b'}));
    // A sequence cut short gives one U+FFFD for each of its bytes, not one for the whole.
    EXPECT_EQ(decode_utf8("\xe2\x82"), (std::u32string{0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace content
