// Draws the web app's icons at build time (run under node), with the game's one icon drawing
// (content/app_icon.h, as `toon-merge icon` and the desktop's icons):
//   toon-merge-icons FOLDER
// writes icon-192.png, icon-512.png (a rounded tile with a toon on it) and
// icon-maskable-192.png, icon-maskable-512.png (full bleed, the toon inside the circle that
// every launcher's mask keeps).
#include <stb_image_write.h>

#include <cstdio>
#include <string>

#include "content/app_icon.h"
#include "render/canvas.h"

namespace {

bool write(const render::Image& img, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    auto put = [](void* to, void* data, int size) {
        std::fwrite(data, 1, static_cast<size_t>(size), static_cast<std::FILE*>(to));
    };
    const bool encoded = stbi_write_png_to_func(put, file, img.w, img.h, 4, img.rgba.data(), img.w * 4) != 0;
    return std::fclose(file) == 0 && encoded;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: toon-merge-icons FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (int size : {192, 512}) {
        for (bool maskable : {false, true}) {
            const std::string path = folder + "/icon-" + (maskable ? "maskable-" : "") + std::to_string(size) + ".png";
            if (!write(content::draw_app_icon(size, maskable), path)) {
                std::fprintf(stderr, "toon-merge-icons: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
