// The bars beside a game narrower than its window (platform/placement.h). They extend the
// game's background: each row takes the colour of the game's outer pixels in that row,
// softened over the rows around it (so no button or toon at the edge is smeared across),
// and darkens towards the window's edge, so the game's strip stands out.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/placement.h"
#include "render/frame_painter.h"

namespace render {

class SideBars {
public:
    // What the game's picture shows at r (in the game's pixels, r.w x r.h RGBA).
    void note(const platform::Placement& where, const PixelRect& r, const uint8_t* rgba);
    // Puts the rows of the bars whose colours changed since they were last put, in the
    // window's pixels; all of them at first and after a change of placement. Nothing
    // without bars.
    void put(const platform::Placement& where, const PutPixels& put);

private:
    using Rgb = std::array<uint8_t, 3>;
    void start(const platform::Placement& where);
    // The colours the rows of one side take now, from its band of the game's picture.
    std::vector<Rgb> row_colours(const std::vector<uint8_t>& band) const;
    void put_side(const std::vector<Rgb>& colours, std::vector<Rgb>& shown, int x, int w, bool left,
                  const PutPixels& put);

    platform::Placement where_;
    int band_ = 0;                                 // columns of the game's picture each side reads
    std::vector<uint8_t> left_band_, right_band_;  // the game's outer columns, RGB, h x band_
    std::vector<Rgb> left_shown_, right_shown_;    // the colour each row of a bar shows (none yet: empty)
    bool changed_ = false;                         // a band changed since the bars were put
    std::vector<uint8_t> rows_;                    // the pixels of the rows being put
};

}  // namespace render
