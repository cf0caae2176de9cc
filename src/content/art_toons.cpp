// The toons on the board and the mascots of the main menu.
#include "content/art.h"
#include "content/art_draw.h"
#include "render/text.h"

namespace content::art {

namespace {

// Derives the outline from the body colour itself, darkened and then mixed with ink, so each kind
// gets a dark edge of its own hue. Numbers, head pieces and mascots take their outlines from here
// and stay matched.
Color outline_of(Color base) { return mix(darken(base, 0.62f), ink(), 0.45f); }

// The number on a toon of body radius r: large enough to read on a small phone (the body is
// 40 CSS px there), with an outline that keeps it apart from the lightest bodies.
TextStyle toon_number_style(float r, Color base) {
    // Every measure follows from r, so the number scales with the body: r = 40 gives 32.8 px text,
    // an outline of 4.92 and a shadow of about 1.97. toon_number_look reads the same style, so a
    // change here reaches both.
    TextStyle st;
    st.px = r * 0.82f;
    st.color = white();
    // The floor keeps the outline visible on tiny pictures; it takes over once the text is under 8
    // px.
    st.outline = std::max(1.2f, st.px * 0.15f);
    st.outline_color = outline_of(base);
    st.shadow = std::max(1.0f, st.px * 0.06f);
    st.shadow_color = with_alpha(st.outline_color, 0.45f);
    st.wrap = false;
    return st;
}

// Fills a rounded polygon with an outline of width ow in the given colours.
void outlined_polygon(Image& img, const std::vector<Pt>& pts, float ow, Color fill, Color outline) {
    // The outline goes first, grown by ow, and the fill covers its middle at the true size.
    // Swapping the two calls would hide the fill.
    fill_polygon(img, pts, Paint::solid(outline), ow);
    fill_polygon(img, pts, Paint::solid(fill), 0);
}

// r is the radius of the fill, and the outline adds ow outside it, so callers must leave room for
// r + ow. The light centre sits 0.3 r up and left, which makes the disc look like a ball.
void outlined_circle(Image& img, float cx, float cy, float r, float ow, Color fill, Color outline) {
    fill_circle(img, cx, cy, r + ow, Paint::solid(outline));
    fill_circle(img, cx, cy, r, Paint::radial(cx - r * 0.3f, cy - r * 0.3f, r * 1.3f, lighten(fill, 0.35f), fill));
}

// top is the height near which the tips lie, not the centre: the middle tip rises 0.1 h above it,
// and the base lies 0.36 r below it.
void crown(Image& img, float cx, float top, float r, float ow) {
    Color gold = rgb(0xFFC93C), outline = rgb(0x7a4a12);
    float w = r * 0.62f, h = r * 0.36f, base_y = top + h;
    // The points run from the left base over the three tips to the right base. The outer tips lean
    // 0.04 r beyond the base, so the crown flares upwards.
    std::vector<Pt> pts = {{cx - w / 2, base_y},          {cx - w / 2 - r * 0.04f, top + h * 0.1f},
                           {cx - w / 4, top + h * 0.55f}, {cx, top - h * 0.1f},
                           {cx + w / 4, top + h * 0.55f}, {cx + w / 2 + r * 0.04f, top + h * 0.1f},
                           {cx + w / 2, base_y}};
    fill_polygon(img, pts, Paint::solid(outline), ow);
    fill_polygon(img, pts, Paint::vertical(top, rgb(0xFFF1A8), base_y, gold), 0);
    fill_circle(img, cx, top + h * 0.55f, r * 0.055f, Paint::solid(rgb(0xFF4F86)));
    for (float side : {-1.0f, 1.0f})
        fill_circle(img, cx + side * w * 0.3f, top + h * 0.7f, r * 0.04f, Paint::solid(rgb(0x4FC3FF)));
}

// Something on the head so that kinds differ in shape as well as colour.
void head_piece(Image& img, int kind, float cx, float cy, float r, Color base, bool behind) {
    // Callers run this twice, before the body with behind set and after it with behind clear. Each
    // kind draws in just one of the two calls, so leaving one out would lose the head piece of
    // half the kinds.
    float ow = std::max(1.2f, r * 0.085f);
    Color outline = outline_of(base);
    Color light = lighten(base, 0.45f);
    switch (kind) {
        case 0: {  // a sprout with two leaves
            if (behind) return;
            float sx = cx + r * 0.04f, sy = cy - r * 0.92f;
            // The same line is drawn twice, wide and dark, then narrow and light. What stays
            // visible of the first, 0.65 ow on each side, is the outline.
            draw_line(img, sx, sy + r * 0.1f, sx, sy - r * 0.12f, ow * 2.2f, Paint::solid(rgb(0x2f6b2a)));
            draw_line(img, sx, sy + r * 0.1f, sx, sy - r * 0.12f, ow * 0.9f, Paint::solid(rgb(0x5cc24a)));
            for (float side : {-1.0f, 1.0f}) {
                float lx = sx + side * r * 0.17f, ly = sy - r * 0.16f;
                fill_rotated_ellipse(img, lx, ly, r * 0.19f + ow, r * 0.095f + ow, side * -25,
                                     Paint::solid(rgb(0x2f6b2a)));
                fill_rotated_ellipse(img, lx, ly, r * 0.19f, r * 0.095f, side * -25,
                                     Paint::vertical(ly - r * 0.1f, rgb(0x9ff07a), ly + r * 0.1f, rgb(0x4cb43c)));
            }
            break;
        }
        case 1: {  // cat ears
            // Ears go behind, so the body painted next covers their lower ends and no seam shows.
            if (!behind) return;
            for (float side : {-1.0f, 1.0f}) {
                std::vector<Pt> ear = {{cx + side * r * 0.28f, cy - r * 0.78f},
                                       {cx + side * r * 0.66f, cy - r * 1.02f},
                                       {cx + side * r * 0.8f, cy - r * 0.45f}};
                outlined_polygon(img, ear, ow + r * 0.05f, base, outline);
                std::vector<Pt> inner = {{cx + side * r * 0.42f, cy - r * 0.72f},
                                         {cx + side * r * 0.64f, cy - r * 0.88f},
                                         {cx + side * r * 0.7f, cy - r * 0.56f}};
                fill_polygon(img, inner, Paint::solid(with_alpha(rgb(0xff7aa8), 0.8f)), r * 0.03f);
            }
            break;
        }
        case 2: {  // antenna with a bobble
            if (behind) return;
            // The stalk ends at the centre of the bobble, which is drawn after it and hides the
            // end.
            float bx = cx + r * 0.28f, by = cy - r * 1.08f;
            draw_line(img, cx + r * 0.1f, cy - r * 0.8f, bx, by, ow * 2.4f, Paint::solid(outline));
            draw_line(img, cx + r * 0.1f, cy - r * 0.8f, bx, by, ow * 0.8f, Paint::solid(light));
            outlined_circle(img, bx, by, r * 0.12f, ow, rgb(0xFFE066), outline);
            break;
        }
        case 3: {  // round bear ears
            if (!behind) return;
            for (float side : {-1.0f, 1.0f}) {
                float ex = cx + side * r * 0.66f, ey = cy - r * 0.7f;
                outlined_circle(img, ex, ey, r * 0.24f, ow, base, outline);
                fill_circle(img, ex, ey, r * 0.12f, Paint::solid(with_alpha(light, 0.9f)));
            }
            break;
        }
        case 4: {  // a curl of hair
            if (behind) return;
            float hx = cx - r * 0.05f, hy = cy - r * 0.9f;
            // The sweep runs from 150 to 400 degrees, past the full turn, so one call draws 250
            // degrees of curl without a break at 360.
            draw_arc(img, hx + r * 0.1f, hy - r * 0.06f, r * 0.14f, 150, 400, ow * 2.6f, Paint::solid(outline));
            draw_arc(img, hx + r * 0.1f, hy - r * 0.06f, r * 0.14f, 150, 400, ow * 1.0f,
                     Paint::solid(darken(base, 0.1f)));
            break;
        }
        // Takes 5 from the toons' id % 6, and also any other value outside 0 to 4.
        default: {  // little horns
            if (!behind) return;
            for (float side : {-1.0f, 1.0f}) {
                std::vector<Pt> horn = {{cx + side * r * 0.24f, cy - r * 0.8f},
                                        {cx + side * r * 0.46f, cy - r * 1.1f},
                                        {cx + side * r * 0.56f, cy - r * 0.68f}};
                outlined_polygon(img, horn, ow + r * 0.04f, rgb(0xFFF3D6), outline);
            }
            break;
        }
    }
}

// Paints from back to front: shadow, rear head piece, body, crown or front head piece, face,
// number. All sizes come from r, 0.4 of the shorter side, so a 100 px picture has a body radius of
// 40. The clip name matters only to toon_face.
void draw_toon(Image& img, int id, const std::string& clip) {
    float s = min_side(img);
    // The body is centred on the picture: its middle shows the kind's true colour.
    float cx = img.w * 0.5f, cy = img.h * 0.5f;
    float r = s * 0.4f;
    Color base = toon_color(id);
    ground_shadow(img, cx, cy + r * 0.92f, r * 0.7f, r * 0.13f, 0.28f);
    bool royal = id >= 20;  // the last kinds wear a crown
    // Head pieces repeat every six ids, so 0, 6, 12 and 18 all wear the sprout and differ by
    // colour and number. Crowned ids skip both head_piece calls.
    int piece = id % 6;
    if (!royal) head_piece(img, piece, cx, cy, r, base, true);
    toon_body(img, cx, cy, r, base);
    // The crown's base ends up at cy - 0.76 r, below the top of a body of radius r, so it has to
    // come after the body.
    if (royal) crown(img, cx, cy - r * 1.12f, r, std::max(1.0f, r * 0.06f));
    else head_piece(img, piece, cx, cy, r, base, false);
    toon_face(img, cx, cy, r, id, clip);
    TextStyle st = toon_number_style(r, base);
    // The number's box spans the body's width and begins just below its middle, which leaves the
    // upper half to the face. Its height equals the text size, and toon_number_look repeats this
    // box.
    draw_text(img, toon_label(toon_number(id)), cx - r, cy + r * 0.02f, r * 2, r * 0.82f, st);
}

// piece is a head_piece kind, and mouth goes to toon_face in the place where draw_toon passes the
// toon's id.
struct Mascot {
    Color base;
    int piece;
    int mouth;
};

// The position in this table is the number in the recipe name. The loop in add_toon_recipes counts
// to the same 3, and draw_mascot ties the bow to entry 0, so adding or reordering entries means
// changing those too.
const Mascot kMascots[3] = {
    {rgb(0xFF8FB1), 1, 1},  // pink cat, laughing
    {rgb(0x7CCBFF), 2, 0},  // sky blue with an antenna, smiling
    {rgb(0xFFD84A), 0, 3},  // sunny yellow with a sprout
};

// The radius is 0.36 of the shorter side, less than a toon's 0.4, to leave room for feet and arms.
// which indexes the table unchecked and must be 0 to 2.
void draw_mascot(Image& img, int which, const std::string& clip) {
    const Mascot& m = kMascots[which];
    float s = min_side(img);
    float cx = img.w * 0.5f, cy = img.h * 0.5f + s * 0.02f;
    float r = s * 0.36f;
    float ow = std::max(1.2f, r * 0.085f);
    Color outline = outline_of(m.base);
    ground_shadow(img, cx, cy + r * 1.12f, r * 0.8f, r * 0.13f, 0.3f);
    // Feet.
    for (float side : {-1.0f, 1.0f})
        outlined_circle(img, cx + side * r * 0.42f, cy + r * 0.95f, r * 0.2f, ow, darken(m.base, 0.08f), outline);
    // Feet, rear head piece and arms all precede the body, which then covers the places where they
    // join it.
    head_piece(img, m.piece, cx, cy, r, m.base, true);
    // Arms: the left one waves.
    fill_rotated_ellipse(img, cx - r * 0.98f, cy - r * 0.1f, r * 0.28f + ow, r * 0.14f + ow, -50,
                         Paint::solid(outline));
    fill_rotated_ellipse(img, cx - r * 0.98f, cy - r * 0.1f, r * 0.28f, r * 0.14f, -50, Paint::solid(m.base));
    fill_rotated_ellipse(img, cx + r * 0.96f, cy + r * 0.3f, r * 0.26f + ow, r * 0.13f + ow, 30, Paint::solid(outline));
    fill_rotated_ellipse(img, cx + r * 0.96f, cy + r * 0.3f, r * 0.26f, r * 0.13f, 30, Paint::solid(m.base));
    toon_body(img, cx, cy, r, m.base);
    head_piece(img, m.piece, cx, cy, r, m.base, false);
    // The bow lies over the right ear and so comes after the body. Both wings start at one point,
    // and the knot drawn last hides where they meet.
    if (which == 0) {  // a bow on the cat
        float bx = cx + r * 0.45f, by = cy - r * 0.78f;
        for (float side : {-1.0f, 1.0f}) {
            std::vector<Pt> wing = {
                {bx, by}, {bx + side * r * 0.3f, by - r * 0.17f}, {bx + side * r * 0.3f, by + r * 0.17f}};
            outlined_polygon(img, wing, ow + r * 0.04f, rgb(0xFF4F86), rgb(0x7a1c44));
        }
        outlined_circle(img, bx, by, r * 0.07f, ow, rgb(0xFF7AA8), rgb(0x7a1c44));
    }
    // The face sits 0.22 r below the centre, since no number needs the lower half here.
    toon_face(img, cx, cy + r * 0.22f, r, m.mouth, clip);
}

}  // namespace

// Each drawing function captures its number by value, because it runs after the loop variable is
// gone. Recipes are appended, so what out already holds stays.
void add_toon_recipes(std::vector<NamedRecipe>& out) {
    for (int id = 0; id < kToonKinds; ++id)
        out.push_back(
            {"toon/" + std::to_string(id), [id](Image& img, const std::string& clip) { draw_toon(img, id, clip); }});
    for (int i = 0; i < 3; ++i)
        out.push_back({"menu/character/" + std::to_string(i),
                       [i](Image& img, const std::string& clip) { draw_mascot(img, i, clip); }});
}

}  // namespace content::art

namespace content {

// Tells how large the number comes out on a toon picture whose shorter side is side, without
// drawing it. The outline belongs to the style's full size, even when the fitted text is smaller.
ToonNumberLook toon_number_look(int id, float side) {
    // The factor, the 2 r by 0.82 r box and the style must all change together with draw_toon, or
    // the reported look no longer matches the picture.
    const float r = side * 0.4f;  // as draw_toon
    const render::TextStyle st = art::toon_number_style(r, toon_color(id));
    return {render::fitted_px(toon_label(toon_number(id)), r * 2, r * 0.82f, st), st.outline};
}

}  // namespace content
