/*
 * Paints the bars on both sides of the game from the picture's own outer columns. As parts of the
 * picture arrive, note copies whatever touches the left or right band into a kept RGB copy and
 * sets changed_. A later put turns each band into one smoothed colour per row, compares these with
 * the colours last put, and sends the span of rows that differ through the callback. Both entry
 * points restart all state when the placement differs from the stored one, so bands and shown
 * colours fit the current game size.
 */
#include "render/side_bars.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr int kRowsPut = 64;         // rows of a bar put at a time
constexpr float kNearShade = 0.8f;   // the bar's brightness beside the game ...
constexpr float kFarShade = 0.6f;    // ... and at the window's edge
constexpr int kBarPixelsChange = 2;  // a row whose colour moves less stays as shown

bool same_placement(const platform::Placement& a, const platform::Placement& b) {
    return a.window_w == b.window_w && a.window_h == b.window_h && a.game.x == b.game.x && a.game.y == b.game.y &&
           a.game.w == b.game.w && a.game.h == b.game.h;
}

}  // namespace

void SideBars::start(const platform::Placement& where) {
    where_ = where;
    // One 24th of the game's width, from 1 to 24 columns: a width of 480 gives 20, and 1080 gives
    // 45, cut to 24. At least one column keeps the median below defined.
    band_ = std::clamp(where.game.w / 24, 1, 24);
    const size_t bytes = static_cast<size_t>(std::max(0, where.game.h)) * band_ * 3;
    left_band_.assign(bytes, 0);
    right_band_.assign(bytes, 0);
    // Empty shown colours make every row count as different, so the next put repaints both bars in
    // full.
    left_shown_.clear();
    right_shown_.clear();
    changed_ = true;
}

void SideBars::note(const platform::Placement& where, const PixelRect& r, const uint8_t* rgba) {
    if (!where.has_bars()) return;
    if (!same_placement(where, where_)) start(where);
    const int w = where.game.w, h = where.game.h;
    const int y0 = std::max(0, r.y), y1 = std::min(h, r.y + r.h);
    auto copy = [&](std::vector<uint8_t>& band, int band_x) {
        // Only the overlap of r with the band is copied, so an update in the middle of the picture
        // leaves changed_ alone.
        const int x0 = std::max(band_x, r.x), x1 = std::min(band_x + band_, r.x + r.w);
        if (x0 >= x1) return;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // The source is packed with r.w pixels to a row and starts at r's own corner,
                // while the band is indexed from the game's top.
                const uint8_t* from = rgba + (static_cast<size_t>(y - r.y) * r.w + (x - r.x)) * 4;
                uint8_t* to = &band[(static_cast<size_t>(y) * band_ + (x - band_x)) * 3];
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
            }
        changed_ = true;
    };
    copy(left_band_, 0);
    copy(right_band_, w - band_);
}

std::vector<SideBars::Rgb> SideBars::row_colours(const std::vector<uint8_t>& band) const {
    const int h = where_.game.h;
    // Each row's median over the band (a sparkle or the tip of a button at the edge is not
    // the background), then a running mean over the rows around it, twice, for a soft ramp.
    std::vector<std::array<double, 3>> rows(static_cast<size_t>(h));
    std::vector<uint8_t> channel(static_cast<size_t>(band_));
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < band_; ++x) channel[x] = band[(static_cast<size_t>(y) * band_ + x) * 3 + c];
            // Only the middle element needs its sorted place. The reordering does no harm, as
            // channel is refilled for each row and colour.
            std::nth_element(channel.begin(), channel.begin() + band_ / 2, channel.end());
            rows[y][c] = channel[band_ / 2];
        }
    // With h = 720 the reach is 36, so a middle row averages 73 rows, while row 0 has only the 37
    // from itself downward.
    const int reach = std::max(1, h / 20);
    std::vector<std::array<double, 3>> sums(static_cast<size_t>(h) + 1);
    for (int pass = 0; pass < 2; ++pass) {
        // Running sums give each mean by one subtraction, whatever the reach. They are rebuilt in
        // each pass because the second smooths the first one's result.
        sums[0] = {0, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int c = 0; c < 3; ++c) sums[y + 1][c] = sums[y][c] + rows[y][c];
        for (int y = 0; y < h; ++y) {
            const int a = std::max(0, y - reach), b = std::min(h, y + reach + 1);
            for (int c = 0; c < 3; ++c) rows[y][c] = (sums[b][c] - sums[a][c]) / (b - a);
        }
    }
    std::vector<Rgb> out(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < 3; ++c) out[y][c] = static_cast<uint8_t>(std::lround(rows[y][c]));
    return out;
}

void SideBars::put_side(const std::vector<Rgb>& colours, std::vector<Rgb>& shown, int x, int w, bool left,
                        const PutPixels& put) {
    if (w <= 0) return;
    const int h = static_cast<int>(colours.size());
    auto differs = [&](int y) {
        // The comparison is with what was last put, not last computed, so a slow drift of 1 per
        // call still shows once it adds up to 2.
        if (shown.empty()) return true;
        for (int c = 0; c < 3; ++c)
            if (std::abs(colours[y][c] - shown[y][c]) >= kBarPixelsChange) return true;
        return false;
    };
    int first = 0;
    while (first < h && !differs(first)) ++first;
    if (first == h) return;
    int last = h - 1;
    while (last > first && !differs(last)) --last;
    // The shade of each column: lighter beside the game, darker at the window's edge.
    std::vector<float> shade(static_cast<size_t>(w));
    for (int i = 0; i < w; ++i) {
        // Runs from 0 beside the game to 1 at the window's edge, so the left bar counts backwards.
        // A bar one column wide gets 0, the near shade, and the divisor stays above zero.
        const float from_game =
            (left ? static_cast<float>(w - 1 - i) : static_cast<float>(i)) / static_cast<float>(std::max(1, w - 1));
        shade[i] = kNearShade + (kFarShade - kNearShade) * from_game;
    }
    for (int y0 = first; y0 <= last; y0 += kRowsPut) {
        // Rows 10 to 100 go out as 64 rows and then 27.
        const int rows = std::min(kRowsPut, last + 1 - y0);
        rows_.resize(static_cast<size_t>(w) * rows * 4);
        for (int y = 0; y < rows; ++y) {
            const Rgb& c = colours[y0 + y];
            uint8_t* p = &rows_[static_cast<size_t>(y) * w * 4];
            for (int i = 0; i < w; ++i, p += 4) {
                p[0] = static_cast<uint8_t>(c[0] * shade[i]);
                p[1] = static_cast<uint8_t>(c[1] * shade[i]);
                p[2] = static_cast<uint8_t>(c[2] * shade[i]);
                p[3] = 255;
            }
        }
        put({x, where_.game.y + y0, w, rows}, rows_.data());
    }
    // Rows outside the span keep their old entry, since the window still shows that colour.
    if (shown.empty()) shown = colours;
    else std::copy(colours.begin() + first, colours.begin() + last + 1, shown.begin() + first);
}

void SideBars::put(const platform::Placement& where, const PutPixels& put) {
    if (!where.has_bars()) return;
    // The placement can change with no note in between; the bands are then zero and the bars are
    // put black.
    if (!same_placement(where, where_)) start(where);
    if (!changed_) return;
    changed_ = false;
    const int right_x = where.game.x + where.game.w;
    put_side(row_colours(left_band_), left_shown_, 0, where.game.x, true, put);
    put_side(row_colours(right_band_), right_shown_, right_x, where.window_w - right_x, false, put);
}

}  // namespace render
