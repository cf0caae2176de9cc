// The game's lettering: UTF-8 text in the embedded bold font, measured, wrapped, aligned
// and drawn with an optional outline and drop shadow. Glyphs are kept as distance fields,
// so one cached glyph gives the fill, the outline and the shadow.
#pragma once

#include <string>

#include "render/canvas.h"

namespace render {

struct TextStyle {
    float px = 24;  // font size (em) in pixels
    Color color{255, 255, 255, 255};
    bool gradient = false;  // fill fades from color (top) to color_bottom
    Color color_bottom{255, 255, 255, 255};
    int align = 0;       // -1 left, 0 centre, 1 right
    bool wrap = true;    // break lines at the box width
    bool shrink = true;  // make the text smaller until it fits the box
    float outline = 0;   // outline width in pixels, 0 for none
    Color outline_color{40, 26, 64, 255};
    float shadow = 0;  // drop shadow offset downward in pixels, 0 for none
    Color shadow_color{20, 10, 40, 120};
    float line_spacing = 1.0f;  // multiple of the font's line height
};

struct TextSize {
    float w = 0, h = 0;
    int lines = 0;
};

// Height of one line at this size.
float line_height(float px);
// Width of the widest line (lines break only at '\n').
float text_width(const std::string& utf8, float px);
// Size of the text wrapped to max_width (0: no wrapping).
TextSize measure_text(const std::string& utf8, float px, float max_width = 0);
// The size the text is drawn at in a box of w x h with this style (smaller than style.px
// when it must shrink to fit).
float fitted_px(const std::string& utf8, float w, float h, const TextStyle& style);

// Draws the text inside the box (x, y, w, h): aligned across, centred vertically, clipped to the box.
void draw_text(Image& dst, const std::string& utf8, float x, float y, float w, float h, const TextStyle& style);

// The text drawn alone on a transparent image of w x h, cached by text, size and style.
const Image& text_image(const std::string& utf8, int w, int h, const TextStyle& style);
// Counts one frame drawn, and drops the texts not asked for in the last `frames` frames.
void drop_texts_unused_for(int frames);

// Unicode code points of a UTF-8 string; malformed bytes become U+FFFD.
std::u32string decode_utf8(const std::string& utf8);

}  // namespace render
