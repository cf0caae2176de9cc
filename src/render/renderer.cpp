#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "render/picture_cache.h"
#include "render/text.h"

namespace render {

namespace {

using platform::DrawList;
using platform::DrawUiItem;
using platform::DrawWorldItem;

std::mutex render_mutex;

// The pictures the last scene showed and the new one does not, let go of at the scene change:
// their memory goes back before the new scene's first pictures are drawn (draw_missing_pictures).
std::vector<std::shared_ptr<const Image>> let_go;

// While a frame is drawn with stand-ins only (render_parts' stand_ins_only).
bool stand_ins_only_now = false;

// Cached sizes are about 8 % apart above 24 pixels.
int bucket(int n) {
    if (n <= 24) return n;
    float b = 24;
    while (b < n) b = std::ceil(b * 1.08f);
    return static_cast<int>(b);
}

// No picture side is drawn larger than this (twice the largest window): a size from a hostile
// screen stays within what an int and the memory of one picture hold.
constexpr float kLargestPictureSide = 32768;

std::pair<int, int> pixel_size(float w, float h) {
    const auto side = [](float v) {
        return v >= 1.0f ? static_cast<int>(std::lround(std::min(v, kLargestPictureSide))) : 1;  // NaN too
    };
    return {side(w), side(h)};
}

// A picture changing size is drawn from an already drawn size from this much smaller (a
// slight blur) to this much larger (scaled down, as sharp) than it is shown.
constexpr float kNearestSmaller = 0.8f, kNearestLarger = 2.0f;

// The drawn size nearest to w x h within that range, if any.
std::optional<std::pair<int, int>> nearest_drawn_size(const std::string& key, int w, int h) {
    std::optional<std::pair<int, int>> best;
    float best_gap = 0;
    for (const auto& [cw, ch] : cached_sizes(key)) {
        const float rx = static_cast<float>(cw) / static_cast<float>(w),
                    ry = static_cast<float>(ch) / static_cast<float>(h);
        if (std::min(rx, ry) < kNearestSmaller || std::max(rx, ry) > kNearestLarger) continue;
        const float gap = std::max(std::abs(std::log(rx)), std::abs(std::log(ry)));
        if (!best || gap < best_gap) best = std::make_pair(cw, ch), best_gap = gap;
    }
    return best;
}

// The size the picture of key, wanted at iw x ih, is drawn from: its own, unless it is
// changing size and not drawn at that size yet. Then a nearby size already drawn serves,
// else one near it is drawn (sizes about 8 % apart), so that a growing picture is drawn anew
// only now and then.
std::pair<int, int> drawn_size(const std::string& key, int iw, int ih, bool changing) {
    if (!changing || cached_picture(key, iw, ih)) return {iw, ih};
    if (const auto near = nearest_drawn_size(key, iw, ih)) return *near;
    return {bucket(iw), bucket(ih)};
}

bool changing(const ShownSizes* before, const std::string& key, float w, float h) {
    return before && changing_size(*before, key, w, h);
}

// A picture a frame shows, at the size it is drawn at (or the part of it on screen).
using Wanted = PictureAt;

// Where a picture's item lies on the screen: its centre and turn, and whether it shines.
struct OnScreen {
    float cx = 0, cy = 0, rotation_deg = 0;
    bool shine = false;
};

// A picture an item shows at its own size: centre and size on screen.
struct Shown {
    const char* key;
    float cx, cy, w, h;
};

// The pictures of a slider: its track, its fill up to the value (if any) and its knob.
int slider_pictures(const DrawUiItem& item, Shown out[3]) {
    const float v = std::clamp(item.slider_value, 0.0f, 1.0f);
    const float cy = item.y + item.h / 2;
    int n = 0;
    out[n++] = {item.picture.empty() ? "ui/slider/track" : item.picture.c_str(), item.x + item.w / 2, cy, item.w,
                item.h};
    const float fill_w = v * item.w;
    if (fill_w >= 1) {
        // The fill is never narrower than it is tall, so its rounded ends stay round.
        const float fw = std::max(fill_w, std::min(item.h, item.w));
        out[n++] = {"ui/slider/fill", item.x + fw / 2, cy, fw, item.h};
    }
    const float knob = item.h * 1.8f;
    out[n++] = {"ui/slider/knob", item.x + fill_w, cy, knob, knob};
    return n;
}

// The picture of the advertisement shown over the whole screen or the banner, if any.
std::optional<Shown> ad_picture(const DrawList& list) {
    const platform::AdOverlay& ads = list.ads;
    const float w = static_cast<float>(list.screen_w), h = static_cast<float>(list.screen_h);
    if (ads.showing == platform::AdKind::None) {
        if (!ads.banner_visible) return std::nullopt;
        const float bh = banner_height(list.screen_w, list.screen_h);
        return Shown{"ad/banner", w / 2, h - bh / 2, w, bh};
    }
    return Shown{ads.showing == platform::AdKind::Rewarded ? "ad/rewarded" : "ad/interstitial", w / 2, h / 2, w, h};
}

// A picture whose source draws parts is drawn and kept in strips of about this many pixels
// (whole rows of the part on screen), drawn side by side on the helpers like separate
// pictures, or on one thread a few a frame: a small share of a phone's budget each. Strips of
// one size fit in the memory each other let go of, where a whole background would need a new
// stretch of its own (a browser's memory never shrinks).
constexpr long long kStripPixels = 1 << 16;

// A picture drawn at dw x dh and shown w x h at `at` is copied pixel for pixel when it is
// shown at the size it is drawn at, neither turned, flipped nor shining (see draw_image). Of
// such a picture, where its source draws parts, only the part on screen is drawn and kept,
// in strips (none when no pixel of it shows); otherwise all of it (no strips given).
std::optional<std::vector<PicturePart>> strips_on_screen(const std::string& key, int dw, int dh, float w, float h,
                                                         const OnScreen& at, const DrawList& screen) {
    if (at.rotation_deg != 0 || at.shine || w <= 0 || h <= 0 || dw != static_cast<int>(std::lround(w)) ||
        dh != static_cast<int>(std::lround(h)))
        return std::nullopt;
    const int x = static_cast<int>(std::lround(at.cx - dw / 2.0f)),
              y = static_cast<int>(std::lround(at.cy - dh / 2.0f));
    const int x0 = std::clamp(-x, 0, dw), y0 = std::clamp(-y, 0, dh);
    const int x1 = std::clamp(screen.screen_w - x, x0, dw), y1 = std::clamp(screen.screen_h - y, y0, dh);
    if (!picture_parts(key)) return std::nullopt;
    const int rows = static_cast<int>(std::max<long long>(1, kStripPixels / std::max(x1 - x0, 1)));
    if (x0 == 0 && y0 == 0 && x1 == dw && y1 == dh && dh <= rows) return std::nullopt;
    std::vector<PicturePart> strips;
    if (x1 > x0)
        for (int sy = y0; sy < y1; sy += rows) strips.push_back({x0, sy, x1 - x0, std::min(rows, y1 - sy)});
    return strips;
}

// Where the bright band of a shining sprite lies across it (see Placement::shine; < 0 none).
float shine_of(const DrawList& list, const DrawWorldItem& item) {
    if (!item.shine) return -1;
    // A bright band sweeps across every 1.5 s (90 frames), resting off the picture between sweeps.
    const float t = static_cast<float>(list.frame % 90) / 90.0f;
    return std::min(-0.2f + t * 1.8f, 1.3f);
}

// An advertisement shown over the whole screen hides everything under it (its pictures are
// opaque): what lies under it is neither drawn nor needs its pictures.
bool hidden_by_ad(const DrawList& list) { return list.ads.showing != platform::AdKind::None; }

// Every picture the sprites and interface images of the frame show.
std::vector<Wanted> pictures_of(const DrawList& list, const ShownSizes* before) {
    std::vector<Wanted> wanted;
    auto want = [&](const std::string& key, float w, float h, const OnScreen* at = nullptr) {
        if (key.empty() || std::abs(w) < 0.5f || std::abs(h) < 0.5f) return;
        const int shrink = picture_shrink(key);
        const auto [iw, ih] = pixel_size(std::abs(w) / shrink, std::abs(h) / shrink);
        const auto [dw, dh] = drawn_size(key, iw, ih, changing(before, key, std::abs(w), std::abs(h)));
        std::vector<PicturePart> parts{PicturePart{}};
        if (auto strips = at ? strips_on_screen(key, dw, dh, w, h, *at, list) : std::nullopt)
            parts = std::move(*strips);
        for (const PicturePart& part : parts) {
            const Wanted x{key, dw, dh, part};
            const bool listed = std::any_of(wanted.begin(), wanted.end(), [&](const Wanted& y) {
                return y.key == x.key && y.w == x.w && y.h == x.h && y.part.x == x.part.x && y.part.y == x.part.y &&
                       y.part.w == x.part.w && y.part.h == x.part.h;
            });
            if (!listed) wanted.push_back(x);
        }
    };
    if (const auto ad = ad_picture(list)) {
        const OnScreen at{ad->cx, ad->cy, 0, false};
        want(ad->key, ad->w, ad->h, &at);
    }
    if (hidden_by_ad(list)) return wanted;
    const float ppu = list.pixels_per_unit();
    for (const DrawWorldItem& item : list.world)
        if (item.kind == DrawWorldItem::Kind::Sprite && item.tint.a > 0) {
            const platform::Vec2 c = list.world_to_screen(item.position);
            const OnScreen at{c.x, c.y, item.rotation_deg, shine_of(list, item) >= 0};
            want(item.picture, item.size.x * ppu, item.size.y * ppu, &at);
        }
    for (const DrawUiItem& item : list.ui) {
        if (item.kind == DrawUiItem::Kind::Image && item.color.a > 0) {
            const OnScreen at{item.x + item.w / 2, item.y + item.h / 2, item.rotation_deg, false};
            want(item.picture, item.w, item.h, &at);
        }
        if (item.kind != DrawUiItem::Kind::Slider || item.color.a == 0) continue;
        Shown parts[3];
        for (int i = 0, n = slider_pictures(item, parts); i < n; ++i) want(parts[i].key, parts[i].w, parts[i].h);
    }
    return wanted;
}

// The pixels a wanted picture takes to draw: its part's, when only a part of it is drawn.
long long pixels_of(const Wanted& x) {
    return x.part.w > 0 ? static_cast<long long>(x.part.w) * x.part.h : static_cast<long long>(x.w) * x.h;
}

// The pictures the frame needs that are not drawn yet, the largest first.
std::vector<Wanted> missing_pictures(const DrawList& list, const ShownSizes* before) {
    std::vector<Wanted> wanted = pictures_of(list, before);
    std::erase_if(wanted, [](const Wanted& x) { return cached_picture(x) != nullptr; });
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Wanted& a, const Wanted& b) { return pixels_of(a) > pixels_of(b); });
    return wanted;
}

// Pictures the frame needs that are not drawn yet are drawn side by side on the helper
// threads, the largest first, before the frame is put together (by several threads, each
// its own band, which then find every picture drawn): a scene's first frame needs a dozen,
// the splash's two large ones.
void draw_missing_pictures(const DrawList& list, const ShownSizes* before) {
    // The memory of the pictures let go of goes back first (a millisecond for a few large
    // ones): the scene before and the new one are never held at once.
    let_go.clear();
    std::vector<Wanted> wanted = missing_pictures(list, before);
    side_by_side(static_cast<int>(wanted.size()), [&](int i) { picture(wanted[static_cast<size_t>(i)]); });
}

// A large picture whose source draws parts, drawn on one thread within a budget: a strip of
// rows at a time, over as many calls as it takes, then kept whole (see
// draw_missing_pictures_within). One at a time, the largest missing.
struct InStrips {
    Wanted at;
    Image img;     // the rows drawn so far, from the top
    int rows = 0;  // how many
};
std::optional<InStrips> in_strips;

// How long the last strips took to draw; the quickest (a sky's, whose pixels cost least) says
// how quick the device is.
std::chrono::steady_clock::duration strips_took[8]{};
int strips_drawn = 0;

std::chrono::steady_clock::duration quickest_strip() {
    std::chrono::steady_clock::duration quickest{};
    for (const auto took : strips_took)
        if (took.count() > 0 && (quickest.count() == 0 || took < quickest)) quickest = took;
    return quickest;
}

bool same_wanted(const Wanted& a, const Wanted& b) {
    return a.key == b.key && a.w == b.w && a.h == b.h && a.part.x == b.part.x && a.part.y == b.part.y &&
           a.part.w == b.part.w && a.part.h == b.part.h;
}

// Whether x is drawn in strips on one thread: a whole picture of a sixteenth of the screen or
// more whose source draws parts.
bool drawn_in_strips(const Wanted& x, long long screen) {
    return x.part.w == 0 && pixels_of(x) * 16 >= screen && picture_parts(x.key);
}

// Draws strips of x, at least one, until the picture is whole (then kept: true) or
// `spent` says the time is up.
template <class Spent>
bool draw_strips(const Wanted& x, Spent spent) {
    if (!in_strips || !same_wanted(in_strips->at, x)) in_strips = InStrips{x, make_image(x.w, x.h), 0};
    InStrips& b = *in_strips;
    const int rows = static_cast<int>(std::max<long long>(1, kStripPixels / std::max(x.w, 1)));
    do {
        const PicturePart part{0, b.rows, x.w, std::min(rows, x.h - b.rows)};
        const auto began = std::chrono::steady_clock::now();
        const Image strip = draw_picture_part(PictureAt{x.key, x.w, x.h, part});
        if (part.h == rows)
            strips_took[strips_drawn++ % std::size(strips_took)] = std::chrono::steady_clock::now() - began;
        std::memcpy(b.img.row(b.rows), strip.rgba.data(), strip.rgba.size());
        b.rows += part.h;
    } while (b.rows < x.h && !spent());
    if (b.rows < x.h) return false;
    keep_picture(x.key, std::move(b.img));
    in_strips.reset();
    return true;
}

// The stand-in of a picture, if it has one, at the size shown (whole: stand-ins are cheap).
void draw_stand_in(Image& out, const std::string& key, float cx, float cy, float w, float h, float rotation_deg,
                   Color tint, bool grey) {
    const std::string stand_in = picture_stand_in(key);
    if (stand_in.empty()) return;
    const float aw = std::abs(w), ah = std::abs(h);
    const auto [iw, ih] = pixel_size(aw, ah);
    const Image& img = picture(stand_in, iw, ih);
    Placement at;
    at.cx = cx;
    at.cy = cy;
    at.w = static_cast<float>(img.w) * (w < 0 ? -1 : 1);
    at.h = static_cast<float>(img.h) * (h < 0 ? -1 : 1);
    at.rotation_deg = rotation_deg;
    at.tint = tint;
    at.grey = grey;
    draw_image(out, img, at);
}

// before: the sizes of the frame shown before, for a picture that may be drawn from a nearby
// size while it changes size (null: at its own size). screen: the frame, for the part of the
// picture on its screen (null: all of it).
void draw_picture(Image& out, const std::string& key, float cx, float cy, float w, float h, float rotation_deg,
                  Color tint, bool grey, const ShownSizes* before, float shine = -1, const DrawList* screen = nullptr) {
    float aw = std::abs(w), ah = std::abs(h);
    if (aw < 0.5f || ah < 0.5f || tint.a == 0) return;
    const int shrink = picture_shrink(key);
    const auto [iw, ih] = pixel_size(aw / shrink, ah / shrink);
    const auto [dw, dh] = drawn_size(key, iw, ih, changing(before, key, aw, ah));
    const OnScreen on_screen{cx, cy, rotation_deg, shine >= 0};
    if (const auto strips = screen ? strips_on_screen(key, dw, dh, w, h, on_screen, *screen) : std::nullopt) {
        // Copied pixel for pixel, as draw_image copies the whole picture: the strips that
        // reach the rows drawn.
        const int x = static_cast<int>(std::lround(cx - dw / 2.0f)), y = static_cast<int>(std::lround(cy - dh / 2.0f));
        for (const PicturePart& strip : *strips) {
            if (y + strip.y >= out.origin_y + out.h || y + strip.y + strip.h <= out.origin_y) continue;
            blit(out, picture(PictureAt{key, dw, dh, strip}), x + strip.x, y + strip.y, tint, grey);
        }
        return;
    }
    const Image& img = picture(key, dw, dh);
    Placement at;
    at.stretch = shrink > 1;
    at.cx = cx;
    at.cy = cy;
    // Drawn at the cached size when that is the asked size (a straight copy), else scaled.
    bool same = img.w == static_cast<int>(std::lround(aw)) && img.h == static_cast<int>(std::lround(ah));
    at.w = (same ? static_cast<float>(img.w) : aw) * (w < 0 ? -1 : 1);
    at.h = (same ? static_cast<float>(img.h) : ah) * (h < 0 ? -1 : 1);
    at.rotation_deg = rotation_deg;
    at.tint = tint;
    at.grey = grey;
    at.shine = shine;
    draw_image(out, img, at);
}

Color multiply(Color a, Color b) {
    return {static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
            static_cast<uint8_t>(a.b * b.b / 255), static_cast<uint8_t>(a.a * b.a / 255)};
}

// How a line material looks: a soft glow around a bright core.
struct LineLook {
    Color glow, body, core;
    float glow_width;  // multiple of the line width
};

LineLook line_look(const std::string& material) {
    if (material == "fx/merge_line") return {rgb(0xffc93c, 110), rgb(0xffe98a), rgb(0xffffff), 2.4f};
    if (material == "board/guide_line") return {rgb(0x7fe8ff, 90), rgb(0xbff4ff), rgb(0xffffff), 2.2f};
    return {rgb(0xffffff, 70), rgb(0xf0ecff), rgb(0xffffff), 1.8f};
}

void draw_world_line(Image& out, const DrawList& list, const DrawWorldItem& item) {
    platform::Vec2 a = list.world_to_screen(item.a), b = list.world_to_screen(item.b);
    float width = std::max(1.0f, item.line_width * list.pixels_per_unit());
    LineLook look = line_look(item.picture);
    Color tint = item.tint;
    if (item.grey) {
        uint8_t l = static_cast<uint8_t>(luminance(tint) * 255);
        tint = {l, l, l, tint.a};
    }
    draw_line(out, a.x, a.y, b.x, b.y, width * look.glow_width, Paint::solid(multiply(look.glow, tint)), width * 1.2f);
    draw_line(out, a.x, a.y, b.x, b.y, width, Paint::solid(multiply(look.body, tint)));
    draw_line(out, a.x, a.y, b.x, b.y, width * 0.4f, Paint::solid(multiply(look.core, tint)));
}

void draw_sprite(Image& out, const DrawList& list, const DrawWorldItem& item, const ShownSizes* before) {
    float ppu = list.pixels_per_unit();
    platform::Vec2 c = list.world_to_screen(item.position);
    draw_picture(out, item.picture, c.x, c.y, item.size.x * ppu, item.size.y * ppu, item.rotation_deg, item.tint,
                 item.grey, before, shine_of(list, item), &list);
}

TextStyle ui_text_style(const DrawUiItem& item) {
    TextStyle st;
    st.px = item.font_px > 0 ? item.font_px : std::max(8.0f, item.h * 0.6f);
    st.color = {item.color.r, item.color.g, item.color.b, 255};  // fading is applied when drawing
    st.align = item.align < 0 ? -1 : item.align > 0 ? 1 : 0;
    st.wrap = true;
    st.shrink = true;
    if (luminance(item.color) > 0.5f) {
        // Light text gets a soft dark rim and shadow so that it reads on any background.
        st.outline = std::max(1.0f, st.px * (item.bold ? 0.11f : 0.08f));
        st.outline_color = {43, 29, 63, 220};
        st.shadow = std::max(1.0f, st.px * 0.06f);
        st.shadow_color = {20, 10, 40, 110};
    }
    return st;
}

// Whether the texts of the frame whose pictures were drawn last are still to be drawn ahead
// (draw_missing_pictures_within): a dialog that comes with new pictures brings new texts.
bool texts_pending = false;

// Draws ahead the interface texts of the frame that are not drawn yet, until `spent` says
// the time is up; true once every one is drawn.
template <class Spent>
bool draw_texts(const DrawList& list, Spent spent) {
    if (hidden_by_ad(list)) return true;
    for (const DrawUiItem& item : list.ui) {
        if (item.kind != DrawUiItem::Kind::Text || item.text.empty() || item.color.a == 0) continue;
        const int w = static_cast<int>(std::lround(item.w)), h = static_cast<int>(std::lround(item.h));
        if (w <= 0 || h <= 0) continue;
        if (spent()) return false;
        text_image(item.text, w, h, ui_text_style(item));
    }
    return true;
}

void draw_ui_text(Image& out, const DrawUiItem& item) {
    if (item.text.empty() || item.color.a == 0) return;
    int w = static_cast<int>(std::lround(item.w)), h = static_cast<int>(std::lround(item.h));
    if (w <= 0 || h <= 0) return;
    const Image& img = text_image(item.text, w, h, ui_text_style(item));
    Color fade{255, 255, 255, item.color.a};
    if (item.rotation_deg == 0) {
        blit(out, img, static_cast<int>(std::lround(item.x)), static_cast<int>(std::lround(item.y)), fade, item.grey);
        return;
    }
    Placement at;
    at.cx = item.x + item.w / 2;
    at.cy = item.y + item.h / 2;
    at.w = static_cast<float>(img.w);
    at.h = static_cast<float>(img.h);
    at.rotation_deg = item.rotation_deg;
    at.tint = fade;
    at.grey = item.grey;
    draw_image(out, img, at);
}

void draw_ui_slider(Image& out, const DrawUiItem& item) {
    Shown parts[3];
    for (int i = 0, n = slider_pictures(item, parts); i < n; ++i)
        draw_picture(out, parts[i].key, parts[i].cx, parts[i].cy, parts[i].w, parts[i].h, 0, item.color, item.grey,
                     nullptr);
}

void draw_note(Image& out, const std::string& text, float x, float y, float w, float h) {
    TextStyle st;
    st.px = h * 0.62f;
    st.color = rgb(0xffffff);
    st.align = -1;
    st.wrap = false;
    fill_round_rect(out, x, y, std::min(w, text_width(text, st.px) + h * 0.8f), h, h * 0.3f,
                    Paint::solid(rgb(0x000000, 130)));
    const Image& img = text_image(text, static_cast<int>(w - h * 0.4f), static_cast<int>(h), st);
    blit(out, img, static_cast<int>(x + h * 0.4f), static_cast<int>(y));
}

void draw_close_button(Image& out, const DrawList& list) {
    ScreenRect r = ad_close_button(list.screen_w, list.screen_h);
    float cx = r.x + r.w / 2, cy = r.y + r.h / 2, rad = r.w / 2;
    fill_circle(out, cx, cy, rad, Paint::solid(rgb(0x1a1030, 200)));
    stroke_circle(out, cx, cy, rad - std::max(1.0f, rad * 0.06f), std::max(1.5f, rad * 0.1f),
                  Paint::solid(rgb(0xffffff, 230)));
    float k = rad * 0.36f, lw = std::max(2.0f, rad * 0.16f);
    draw_line(out, cx - k, cy - k, cx + k, cy + k, lw, Paint::solid(rgb(0xffffff)));
    draw_line(out, cx - k, cy + k, cx + k, cy - k, lw, Paint::solid(rgb(0xffffff)));
}

void draw_ads(Image& out, const DrawList& list) {
    const platform::AdOverlay& ads = list.ads;
    float w = static_cast<float>(list.screen_w), h = static_cast<float>(list.screen_h);
    float note_h = std::max(12.0f, std::min(w, h) * 0.035f);
    const char* note = "Non-personalised ad";
    Color opaque{255, 255, 255, 255};
    const std::optional<Shown> ad = ad_picture(list);
    if (ad) draw_picture(out, ad->key, ad->cx, ad->cy, ad->w, ad->h, 0, opaque, false, nullptr, -1, &list);
    if (ads.showing == platform::AdKind::None) {
        if (ad && ads.non_personalised) {
            const float bh = ad->h;
            draw_note(out, note, bh * 0.06f, h - note_h - bh * 0.06f, w * 0.5f, note_h);
        }
        return;
    }
    bool rewarded = ads.showing == platform::AdKind::Rewarded;
    if (rewarded) {
        float total = static_cast<float>(platform::AdService::kVideoSeconds);
        float progress = std::clamp(ads.shown_for / total, 0.0f, 1.0f);
        float bw = w * 0.8f, bh = std::max(8.0f, h * 0.018f), bx = w * 0.1f, by = h * 0.93f;
        fill_round_rect(out, bx, by, bw, bh, bh / 2, Paint::solid(rgb(0x000000, 120)));
        if (progress > 0)
            fill_round_rect(out, bx, by, std::max(bh, bw * progress), bh, bh / 2,
                            Paint::vertical(by, rgb(0xfff1a8), by + bh, rgb(0xffb300)));
        const std::string caption = rewarded_video_caption(ads.shown_for);
        TextStyle st;
        st.px = bh * 1.6f;
        st.wrap = false;
        st.outline = std::max(1.0f, st.px * 0.08f);
        st.outline_color = {20, 10, 40, 220};
        const Image& text = text_image(caption, static_cast<int>(bw), static_cast<int>(bh * 2.4f), st);
        blit(out, text, static_cast<int>(bx), static_cast<int>(by - bh * 2.6f));
    }
    if (ads.non_personalised) draw_note(out, note, note_h * 0.5f, h - note_h * 1.5f, w * 0.5f, note_h);
    if (ads.can_close) draw_close_button(out, list);
}

void fill_clear(Image& out, Color c) {
    uint32_t px;
    uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
    std::memcpy(&px, bytes, 4);
    auto* p = reinterpret_cast<uint32_t*>(out.rgba.data());
    std::fill(p, p + static_cast<size_t>(out.w) * out.h, px);
}

}  // namespace

std::string rewarded_video_caption(float shown_for) {
    const float total = static_cast<float>(platform::AdService::kVideoSeconds);
    if (shown_for >= total) return "Sample over: no reward";
    const int left = static_cast<int>(std::ceil(total - shown_for - 1e-3f));
    return "Sample, no reward: " + std::to_string(std::max(left, 1)) + " s";
}

float banner_height(int screen_w, int screen_h) {
    // The usual 320 x 50 banner, stretched across the screen and kept to a tenth of its height.
    return std::round(std::min(screen_w * 50.0f / 320.0f, screen_h * 0.1f));
}

ScreenRect ad_close_button(int screen_w, int screen_h) {
    ScreenRect r;
    float size;
    DrawList::ad_close_rect(screen_w, screen_h, r.x, r.y, size);
    r.w = r.h = size;
    return r;
}

namespace {

// Pictures and texts not drawn for this many frames are let go.
constexpr int kKeepFrames = 120;
// Beyond this many screens' worth of pixels, the pictures the last frames did not show are let
// go (see keep_pictures_within): a scene coming in, whose pictures pass through many sizes,
// does not hold each of them for kKeepFrames.
constexpr std::size_t kKeptScreens = 2;

// What no frame showed for a while is let go, and the cache is bound to the screen's size.
void let_go_of_unused(const DrawList& list) {
    keep_pictures_within(kKeptScreens * static_cast<std::size_t>(std::max(list.screen_w, 0)) *
                         static_cast<std::size_t>(std::max(list.screen_h, 0)) * 4);
    drop_pictures_unused_for(kKeepFrames);
    drop_texts_unused_for(kKeepFrames);
}

// Before a frame's first pixels: what no frame showed for a while is let go, and the
// pictures the frame needs are drawn.
void start_frame(const DrawList& list, const ShownSizes* before) {
    let_go_of_unused(list);
    draw_missing_pictures(list, before);
}

// Draws the frame's pixels that out covers (all of them, or a part: see Image::origin_x).
void draw_frame(const DrawList& list, Image& out, const ShownSizes* before) {
    fill_clear(out, list.clear);
    if (stand_ins_only_now) {
        if (hidden_by_ad(list)) return;
        const float ppu = list.pixels_per_unit();
        for (const DrawWorldItem& item : list.world)
            if (item.kind == DrawWorldItem::Kind::Sprite && item.tint.a > 0) {
                const platform::Vec2 c = list.world_to_screen(item.position);
                draw_stand_in(out, item.picture, c.x, c.y, item.size.x * ppu, item.size.y * ppu, item.rotation_deg,
                              item.tint, item.grey);
            }
        for (const DrawUiItem& item : list.ui)
            if (item.kind == DrawUiItem::Kind::Image && item.color.a > 0)
                draw_stand_in(out, item.picture, item.x + item.w / 2, item.y + item.h / 2, item.w, item.h,
                              item.rotation_deg, item.color, item.grey);
        return;
    }
    if (hidden_by_ad(list)) {
        draw_ads(out, list);
        return;
    }
    for (const DrawWorldItem& item : list.world) {
        if (item.kind == DrawWorldItem::Kind::Line) draw_world_line(out, list, item);
        else if (!item.picture.empty())
            draw_sprite(out, list, item, before);  // a sprite without a picture shows nothing
    }
    for (const DrawUiItem& item : list.ui) {
        switch (item.kind) {
            case DrawUiItem::Kind::Image:
                if (item.picture.empty()) break;
                draw_picture(out, item.picture, item.x + item.w / 2, item.y + item.h / 2, item.w, item.h,
                             item.rotation_deg, item.color, item.grey, before, -1, &list);
                break;
            case DrawUiItem::Kind::Text: draw_ui_text(out, item); break;
            case DrawUiItem::Kind::Slider: draw_ui_slider(out, item); break;
        }
    }
    draw_ads(out, list);
}

// Every pixel is cleared first, so the pixels' memory is reused as it is.
void size_image(Image& out, int x, int y, int w, int h) {
    out.w = std::max(w, 0);
    out.h = std::max(h, 0);
    out.rgba.resize(static_cast<size_t>(out.w) * out.h * 4);
    out.origin_x = x;
    out.origin_y = y;
}

}  // namespace

ShownSizes shown_sizes(const DrawList& list) {
    ShownSizes sizes;
    auto add = [&](const std::string& key, float w, float h) {
        auto& at = sizes[key];
        const auto size = pixel_size(std::abs(w), std::abs(h));
        if (std::find(at.begin(), at.end(), size) == at.end()) at.push_back(size);
    };
    const float ppu = list.pixels_per_unit();
    for (const DrawWorldItem& item : list.world)
        if (item.kind == DrawWorldItem::Kind::Sprite) add(item.picture, item.size.x * ppu, item.size.y * ppu);
    for (const DrawUiItem& item : list.ui)
        if (item.kind == DrawUiItem::Kind::Image) add(item.picture, item.w, item.h);
    return sizes;
}

bool changing_size(const ShownSizes& before, const std::string& key, float w, float h) {
    const auto it = before.find(key);
    if (it == before.end()) return false;
    return std::find(it->second.begin(), it->second.end(), pixel_size(std::abs(w), std::abs(h))) == it->second.end();
}

float shown_reach(const std::string& key, float w, float h) {
    const float aw = std::abs(w), ah = std::abs(h);
    if (key.empty() || aw < 0.5f || ah < 0.5f || picture_shrink(key) != 1) return -1;
    const auto [iw, ih] = pixel_size(aw, ah);
    const Image* img = cached_picture(key, iw, ih);
    if (!img || img->reach < 0) return -1;
    return (img->reach + 1.5f) * std::max(aw / static_cast<float>(img->w), ah / static_cast<float>(img->h));
}

void keep_only_pictures_of(const DrawList& list) {
    std::lock_guard<std::mutex> lock(render_mutex);
    const std::vector<Wanted> wanted = pictures_of(list, nullptr);
    if (in_strips &&
        std::none_of(wanted.begin(), wanted.end(), [](const Wanted& x) { return same_wanted(x, in_strips->at); }))
        in_strips.reset();
    let_go = keep_only_pictures(wanted);
}

void let_go_of_stand_ins(const DrawList& list) {
    std::vector<PictureAt> stand_ins;
    auto add = [&](const std::string& key, float w, float h) {
        const std::string stand_in = picture_stand_in(key);
        if (stand_in.empty()) return;
        const auto [iw, ih] = pixel_size(std::abs(w), std::abs(h));
        stand_ins.push_back({stand_in, iw, ih, {}});
    };
    const float ppu = list.pixels_per_unit();
    for (const DrawWorldItem& item : list.world)
        if (item.kind == DrawWorldItem::Kind::Sprite) add(item.picture, item.size.x * ppu, item.size.y * ppu);
    for (const DrawUiItem& item : list.ui)
        if (item.kind == DrawUiItem::Kind::Image) add(item.picture, item.w, item.h);
    std::lock_guard<std::mutex> lock(render_mutex);
    drop_pictures(stand_ins);
}

void render(const DrawList& list, Image& out, const ShownSizes* before) {
    std::lock_guard<std::mutex> lock(render_mutex);
    size_image(out, 0, 0, list.screen_w, list.screen_h);
    if (out.empty()) return;
    start_frame(list, before);
    draw_frame(list, out, before);
}

void render_part(const DrawList& list, int x, int y, int w, int h, Image& out, bool same_frame,
                 const ShownSizes* before) {
    std::lock_guard<std::mutex> lock(render_mutex);
    size_image(out, x, y, w, h);
    if (out.empty()) return;
    if (!same_frame) start_frame(list, before);
    draw_frame(list, out, before);
}

void render_parts(const DrawList& list, const std::vector<PixelRect>& parts, std::vector<Image>& out, bool same_frame,
                  const ShownSizes* before, bool stand_ins_only) {
    std::lock_guard<std::mutex> lock(render_mutex);
    if (out.size() < parts.size()) out.resize(parts.size());
    if (!same_frame) {
        let_go_of_unused(list);
        if (!stand_ins_only) draw_missing_pictures(list, before);
    }
    stand_ins_only_now = stand_ins_only;
    side_by_side(static_cast<int>(parts.size()), [&](int i) {
        const PixelRect& r = parts[static_cast<size_t>(i)];
        Image& part = out[static_cast<size_t>(i)];
        size_image(part, r.x, r.y, r.w, r.h);
        if (!part.empty()) draw_frame(list, part, before);
    });
    stand_ins_only_now = false;
}

PicturesDrawn draw_missing_pictures_within(const DrawList& list, const ShownSizes* before,
                                           std::chrono::steady_clock::duration budget) {
    std::lock_guard<std::mutex> lock(render_mutex);
    if (picture_workers() > 0) {
        draw_missing_pictures(list, before);
        return {};
    }
    const auto start = std::chrono::steady_clock::now();
    // A device so slow that its quickest strip of late took more than an eighth of the budget
    // gets more of it, up to two and a half times: a quick one keeps its frames short, a slow
    // one still draws a scene's pictures in a few frames.
    const auto within = std::clamp<std::chrono::steady_clock::duration>(quickest_strip() * 8, budget, budget * 5 / 2);
    const auto spent = [&] { return std::chrono::steady_clock::now() - start >= within; };
    let_go.clear();
    std::vector<Wanted> wanted = missing_pictures(list, before);
    // A picture begun in strips is drawn on first; one no longer wanted is let go of.
    const auto begun = std::find_if(wanted.begin(), wanted.end(),
                                    [](const Wanted& x) { return in_strips && same_wanted(x, in_strips->at); });
    if (begun != wanted.end()) std::rotate(wanted.begin(), begun, begun + 1);
    else in_strips.reset();
    const long long screen = static_cast<long long>(list.screen_w) * list.screen_h;
    texts_pending = texts_pending || !wanted.empty();
    for (size_t i = 0; i < wanted.size(); ++i) {
        const bool strips = drawn_in_strips(wanted[i], screen);
        // A large picture drawn whole (an eighth of the screen or more) may take most of a
        // budget alone: it begins a call, so that the call ends near its budget.
        if (i > 0 && ((!strips && pixels_of(wanted[i]) * 8 >= screen) || spent())) {
            // Small pictures left (a sixteenth of the screen in all) are drawn with the frame:
            // pictures that keep changing size (a twinkle) never make a frame wait.
            long long left = 0;
            for (size_t j = i; j < wanted.size(); ++j) left += pixels_of(wanted[j]);
            return {left * 16 <= screen, true};
        }
        if (strips && !draw_strips(wanted[i], spent)) return {false, true};
        if (!strips) picture(wanted[i]);
    }
    // With time left, the texts that come with the new pictures are drawn too: the frame that
    // paints them all (a dialog over the whole screen) has enough to do.
    if (texts_pending && !spent()) texts_pending = !draw_texts(list, spent);
    return {true, !wanted.empty()};
}

float drawn_text_px(const DrawUiItem& item) {
    const int w = static_cast<int>(std::lround(item.w)), h = static_cast<int>(std::lround(item.h));
    if (item.text.empty() || w <= 0 || h <= 0) return 0;
    return fitted_px(item.text, static_cast<float>(w), static_cast<float>(h), ui_text_style(item));
}

}  // namespace render
