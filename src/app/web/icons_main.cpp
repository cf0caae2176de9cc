// Draws the web app's icons with the game's own pictures, at build time (run under node):
//   toon-merge-icons FOLDER
// writes icon-192.png, icon-512.png (a rounded tile with a toon on it) and
// icon-maskable-192.png, icon-maskable-512.png (full bleed, the toon inside the circle that
// every launcher's mask keeps).
#include <stb_image_write.h>

#include <cstdio>
#include <string>

#include "content/art.h"
#include "render/canvas.h"
#include "render/picture_cache.h"

namespace {

// The main menu's sky, top to bottom.
constexpr uint32_t kSkyTop = 0x5b3fd6, kSkyMiddle = 0x9a63f0, kSkyBottom = 0xff8fc8;
constexpr const char* kToon = "toon/2";

render::Image icon(int size, bool maskable) {
    using namespace render;
    const float s = static_cast<float>(size);
    Image img = make_image(size, size);
    const Paint sky = Paint::vertical(0, rgb(kSkyTop), s, rgb(kSkyBottom)).stop(0.5f, rgb(kSkyMiddle));
    // A maskable icon fills its square; the other one is a tile with round corners.
    fill_round_rect(img, 0, 0, s, s, maskable ? 0 : s * 0.22f, sky, 1);
    // Maskable: inside the middle 80% circle that a launcher's mask always keeps.
    const float toon = s * (maskable ? 0.56f : 0.74f);
    Placement at;
    at.cx = s / 2;
    at.cy = s * 0.52f;
    at.w = at.h = toon;
    const int px = static_cast<int>(toon + 0.5f);
    draw_image(img, picture(kToon, px, px), at);
    return img;
}

bool write(const render::Image& img, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    auto put = [](void* to, void* data, int size) { std::fwrite(data, 1, static_cast<size_t>(size), static_cast<std::FILE*>(to)); };
    const bool encoded = stbi_write_png_to_func(put, file, img.w, img.h, 4, img.rgba.data(), img.w * 4) != 0;
    return std::fclose(file) == 0 && encoded;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: toon-merge-icons FOLDER\n");
        return 2;
    }
    content::use_game_pictures();
    const std::string folder = argv[1];
    for (int size : {192, 512}) {
        for (bool maskable : {false, true}) {
            const std::string path =
                folder + "/icon-" + (maskable ? "maskable-" : "") + std::to_string(size) + ".png";
            if (!write(icon(size, maskable), path)) {
                std::fprintf(stderr, "toon-merge-icons: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
