// What one frame shows, in drawing order: the world (sprites and lines, seen through the
// camera), then the user interface (in screen pixels), then the advertising overlay.
// Backends and the screenshot renderer draw exactly this; tests read it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/math.h"

namespace platform {

struct DrawCamera {
    Vec2 center;             // world point at the middle of the screen
    float ortho_size = 5;    // half the visible height, in world units
    float aspect = 0.5625f;  // width / height
};

struct DrawWorldItem {
    enum class Kind { Sprite, Line } kind = Kind::Sprite;
    std::string picture;  // sprite picture key, or line material
    Vec3 position;        // sprite centre (world)
    Vec2 size;            // sprite size in world units, scale applied
    float rotation_deg = 0;
    Vec3 a, b;  // line end points (world)
    float line_width = 0.08f;
    int order = 0;       // sorting order
    bool grey = false;   // grey-scale effect
    bool shine = false;  // shine effect
    Color tint;
    uint32_t node = 0;  // index of the node that produced it
};

struct DrawUiItem {
    enum class Kind { Image, Text, Slider } kind = Kind::Image;
    float x = 0, y = 0, w = 0, h = 0;  // screen pixels, origin top left
    float rotation_deg = 0;
    std::string picture;  // image picture key (slider: its track)
    Color color;          // image tint or text colour
    std::string text;
    float font_px = 0;
    int align = 0;  // -1 left, 0 centre, 1 right
    bool bold = false;
    float slider_value = 0;  // 0..1 along the track
    bool grey = false;
    uint32_t node = 0;
};

struct DrawList {
    int screen_w = 0, screen_h = 0;
    DrawCamera camera;
    Color clear{40, 44, 70, 255};
    std::vector<DrawWorldItem> world;  // back to front
    std::vector<DrawUiItem> ui;        // back to front
    AdOverlay ads;
    uint64_t frame = 0;

    // Screen pixel of a world point through the camera.
    Vec2 world_to_screen(Vec3 p) const {
        float h = camera.ortho_size * 2, w = h * camera.aspect;
        return {(p.x - camera.center.x) / w * screen_w + screen_w * 0.5f,
                (camera.center.y - p.y) / h * screen_h + screen_h * 0.5f};
    }
    // The close button of a shown advertisement (screen pixels): the top right corner.
    static void ad_close_rect(int w, int h, float& x, float& y, float& size) {
        size = (w < h ? w : h) * 0.12f;
        x = w - size * 1.25f;
        y = size * 0.25f;
    }
    // Pixels per world unit at this screen size.
    float pixels_per_unit() const { return screen_h / (camera.ortho_size * 2); }
};

}  // namespace platform
