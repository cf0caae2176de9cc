/*
 * Checks text measuring, fitting, drawing and UTF-8 decoding through ratios, ranges and pixel
 * counts, not through exact glyph shapes. The measuring tests need no picture; the drawing tests
 * scan the pixels of a small image. The outline test draws each letter twice, bare and outlined,
 * and compares what middle_row finds in both.
 */
#include <gtest/gtest.h>

#include "render/text.h"

namespace render {
namespace {

TEST(Text, MeasuresGrowWithTextAndSize) {
    float one = text_width("8", 20);
    EXPECT_GT(one, 5);
    // Three digits need only pass 2.5 widths, which leaves half a digit of slack for spacing and
    // rounding.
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
    // With shrinking off the asked size comes back unchanged, even for a text that the check above
    // found too big.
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
            // Full alpha is required so that soft edge pixels count as neither; one channel is
            // enough to tell white from black.
            if (c.a == 255 && c.r == 255) white = true;
            if (c.a == 255 && c.r == 0) black = true;
        }
    EXPECT_TRUE(white);
    EXPECT_TRUE(black);
    // The same request comes from the cache.
    EXPECT_EQ(&text_image("O", 60, 60, st), &img);
}

// Where the fill and the outline begin and end along the middle row of a glyph.
struct Crossing {
    int fill_from = -1, fill_to = -1, outline_from = -1, outline_to = -1;
};

// The first match sets each start and the last sets each end, so the hole of an O is stepped over.
// Fill pixels pass the outline test too; -1 means nothing matched.
Crossing middle_row(const Image& img) {
    Crossing c;
    const int y = img.h / 2;
    for (int x = 0; x < img.w; ++x) {
        const Color p = img.at(x, y);
        if (p.a >= 128) {
            if (c.outline_from < 0) c.outline_from = x;
            c.outline_to = x;
        }
        if (p.a == 255 && p.r >= 128) {
            if (c.fill_from < 0) c.fill_from = x;
            c.fill_to = x;
        }
    }
    return c;
}

TEST(Text, OutlinesKeepTheirWidthOnStraightAndRoundLetters) {
    // White fill, black outline 7 pixels wide, on a clear picture: along the middle row the
    // outline reaches 7 pixels (within a pixel) beyond the fill on either side, and the
    // fill is as wide with an outline as without.
    for (const char* letter : {"I", "O"}) {
        TextStyle st;
        st.px = 90;
        st.color = rgb(0xffffff);
        st.outline_color = rgb(0x000000);
        st.wrap = false;
        st.shrink = false;
        Image plain = make_image(160, 140);
        draw_text(plain, letter, 0, 0, 160, 140, st);
        st.outline = 7;
        Image outlined = make_image(160, 140);
        draw_text(outlined, letter, 0, 0, 160, 140, st);
        const Crossing bare = middle_row(plain), rim = middle_row(outlined);
        // Without this check a letter that drew no fill would leave -1 in both crossings, and the
        // fill comparisons below would pass.
        ASSERT_GE(bare.fill_from, 0) << letter;
        EXPECT_NEAR(rim.fill_from, bare.fill_from, 1) << letter;
        EXPECT_NEAR(rim.fill_to, bare.fill_to, 1) << letter;
        EXPECT_NEAR(rim.fill_from - rim.outline_from, 7, 1) << letter;
        EXPECT_NEAR(rim.outline_to - rim.fill_to, 7, 1) << letter;
    }
}

TEST(Text, DecodesUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(decode_utf8("a\xc3\xa9\xe2\x82\xac"), (std::u32string{U'a', U'\u00e9', U'\u20ac'}));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(decode_utf8("\xff"
                          "b"),
              (std::u32string{0xFFFD, U'b'}));
    // A three-byte sequence cut after two bytes gives one replacement for each byte.
    EXPECT_EQ(decode_utf8("\xe2\x82"), (std::u32string{0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace render
