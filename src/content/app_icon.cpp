#include "content/app_icon.h"

#include <algorithm>
#include <string>

#include "content/art.h"
#include "content/art_draw.h"
#include "render/text.h"

namespace content {

using namespace art;

render::Image draw_app_icon(int size, bool maskable) {
    size = std::clamp(size, 1, kMaxIconSize);
    Image img = make_image(size, size);
    const float s = static_cast<float>(size);
    // The tile: the main menu's violet sky with a glow behind the toon.
    const float inset = maskable ? 0 : s * 0.04f;
    const float side = s - 2 * inset;
    const float corner = maskable ? 0 : side * 0.22f;
    fill_round_rect(img, inset, inset, side, side, corner,
                    Paint::vertical(inset, rgb(0x5b3fd6), inset + side, rgb(0xff8fc8)).stop(0.55f, rgb(0x9a63f0)));
    fill_sdf(
        img, {inset, inset, s - inset, s - inset},
        [&](float x, float y) {
            return std::max(sd_circle(x, y, s * 0.5f, s * 0.46f, s * 0.42f),
                            sd_round_box(x, y, s * 0.5f, s * 0.5f, side / 2, side / 2, corner));
        },
        Paint::radial(s * 0.5f, s * 0.46f, s * 0.42f, white(0.38f), white(0)));
    // The toon numbered 2, the first of every game, lit and smiling. A maskable icon keeps it
    // inside the safe circle (radius 0.4 of the side).
    const float r = s * (maskable ? 0.27f : 0.33f);
    const float cx = s * 0.5f, cy = s * 0.5f + r * 0.04f;
    const Color base = toon_color(0);
    if (size >= 24) ground_shadow(img, cx, cy + r * 0.95f, r * 0.72f, r * 0.12f, 0.3f);
    toon_body(img, cx, cy, r, base);
    if (size >= 32) toon_face(img, cx, cy, r, 0, "");
    const Color outline = mix(darken(base, 0.62f), ink(), 0.45f);
    const std::string number = toon_label(toon_number(0));
    if (size >= 32) {
        label(img, number, cx - r, cy + r * 0.08f, r * 2, r * 0.72f, r * 0.7f, outline);
    } else {
        // Small icons show the number alone, as large as it fits, in a thin outline.
        TextStyle st;
        st.px = r * 1.5f;
        st.outline = std::max(0.8f, r * 0.12f);
        st.outline_color = outline;
        st.wrap = false;
        draw_text(img, number, cx - r, cy - r, r * 2, r * 2, st);
    }
    return img;
}

}  // namespace content
