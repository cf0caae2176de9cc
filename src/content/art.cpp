#include "content/art.h"

#include <unordered_map>

#include "content/art_draw.h"
#include "render/picture_cache.h"
#include "render/text.h"

namespace content {

using namespace render;

namespace {

const std::unordered_map<std::string, art::NamedRecipe>& recipes() {
    static const std::unordered_map<std::string, art::NamedRecipe> table = [] {
        std::vector<art::NamedRecipe> all;
        art::add_toon_recipes(all);
        art::add_board_recipes(all);
        art::add_ui_recipes(all);
        art::add_scene_recipes(all);
        std::unordered_map<std::string, art::NamedRecipe> map;
        for (auto& r : all) map.emplace(r.key, std::move(r));
        return map;
    }();
    return table;
}

// Grey tile with a question mark: shows clearly that a picture is missing.
void draw_placeholder(Image& img) {
    float w = static_cast<float>(img.w), h = static_cast<float>(img.h), s = art::min_side(img);
    float r = s * 0.14f, line = std::max(1.5f, s * 0.04f);
    fill_round_rect(img, line / 2, line / 2, w - line, h - line, r,
                    Paint::vertical(0, rgb(0xc9c9d6), h, rgb(0x9a9aae)));
    float stripe = std::max(4.0f, s * 0.12f);
    fill_sdf(
        img, {0, 0, w, h},
        [&](float x, float y) {
            float inside = sd_round_box(x, y, w / 2, h / 2, w / 2 - line, h / 2 - line, r);
            float band = std::abs(std::fmod(x + y + 1000 * stripe, stripe * 2) - stripe) - stripe / 2;
            return std::max(inside, band);
        },
        Paint::solid(rgb(0xffffff, 50)));
    stroke_round_rect(img, line / 2, line / 2, w - line, h - line, r, line, Paint::solid(rgb(0x5d5d72)));
    TextStyle st;
    st.px = s * 0.6f;
    st.color = rgb(0xffffff);
    st.outline = std::max(1.0f, s * 0.04f);
    st.outline_color = rgb(0x5d5d72);
    draw_text(img, "?", 0, 0, w, h, st);
}

// Draws the picture for key: its recipe, given the clip after any '#', or the placeholder.
void draw_picture(Image& img, const std::string& key) {
    std::size_t hash = key.find('#');
    std::string base = key.substr(0, hash);
    std::string clip = hash == std::string::npos ? std::string() : key.substr(hash + 1);
    auto recipe = recipes().find(base);
    if (recipe != recipes().end()) recipe->second.draw(img, clip);
    else draw_placeholder(img);
}

// The pictures drawn a part at a time have no clips.
bool draws_parts(const std::string& key) {
    auto recipe = recipes().find(key);
    return recipe != recipes().end() && recipe->second.part;
}

void draw_part(Image& img, const std::string& key, int whole_w, int whole_h) {
    auto recipe = recipes().find(key);
    if (recipe != recipes().end() && recipe->second.part)
        recipe->second.part(img, static_cast<float>(whole_w), static_cast<float>(whole_h));
}

int shrink_of(const std::string& key) {
    // The shade behind every dialog: a soft radial darkening across the whole screen.
    if (key == "ui/dim") return 8;
    return 1;
}

// The skies behind the splash and the menu take longest to draw: their plain colours stand
// for them on a screen that shows nothing yet (the page's first frame).
std::string stand_in_of(const std::string& key) {
    if (key == "bg/splash" || key == "bg/menu") return key + "#Plain";
    return {};
}

}  // namespace

void use_game_pictures() { render::set_picture_source({draw_picture, shrink_of, draws_parts, draw_part, stand_in_of}); }

bool has_picture(const std::string& key) { return recipes().count(key.substr(0, key.find('#'))) > 0; }

std::vector<std::string> picture_keys() {
    std::vector<art::NamedRecipe> all;
    art::add_toon_recipes(all);
    art::add_board_recipes(all);
    art::add_ui_recipes(all);
    art::add_scene_recipes(all);
    std::vector<std::string> keys;
    for (const auto& r : all) keys.push_back(r.key);
    return keys;
}

Color toon_color(int id) {
    // Hues walk round the wheel while the lightness steps light / dark / middle, so that
    // neighbouring kinds differ in brightness as well as in hue.
    static const uint32_t kColors[kToonKinds] = {
        0xFFD84A, 0xE8730C, 0xFFB38A, 0xD9344A, 0xFF8FB1, 0xB23A8C, 0xE7A6F5, 0x7B4FD6,
        0xA9A8FF, 0x3F6FE0, 0x7CCBFF, 0x1F8FB0, 0x6FF0E0, 0x14A37F, 0x9BE68A, 0x3E9E2E,
        0xD4E85A, 0x2F5BA8, 0xFF5FA2, 0x6B3FA0, 0xD8DEE9, 0x454B66, 0xFF6F3C, 0x2E2A4F,
    };
    if (id < 0 || id >= kToonKinds) return rgb(0xB0B0C0);
    return rgb(kColors[id]);
}

long long toon_number(int id) {
    if (id < 0) return 0;
    if (id > 61) id = 61;
    return 1LL << (id + 1);
}

std::string toon_label(long long number) {
    if (number < 1024) return std::to_string(number);
    if (number < 1048576) return std::to_string(number / 1024) + "K";
    return std::to_string(number / 1048576) + "M";
}

}  // namespace content
