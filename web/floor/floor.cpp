// The floor the web app is measured against: the least a page can do that shows a full
// canvas drawn by C++ every animation frame (a moving gradient, every pixel written), built
// with the game's link flags. The page (floor.js) sizes the canvas as the game's page does.
#include <emscripten.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> g_pixels;
int g_width = 0, g_height = 0, g_frame = 0;

}  // namespace

// clang-format off
EM_JS(void, js_put_pixels, (int w, int h, const uint8_t* rgba), {
    Module.page.putPixels(w, h, HEAPU8.subarray(rgba, rgba + w * h * 4));
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void floor_start(int width, int height) {
    g_width = width;
    g_height = height;
    g_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
}

extern "C" EMSCRIPTEN_KEEPALIVE void floor_frame() {
    ++g_frame;
    uint8_t* p = g_pixels.data();
    for (int y = 0; y < g_height; ++y) {
        const auto row = static_cast<uint8_t>((y + g_frame) >> 3);
        for (int x = 0; x < g_width; ++x, p += 4) {
            p[0] = row;
            p[1] = static_cast<uint8_t>((x >> 2) + g_frame);
            p[2] = static_cast<uint8_t>(row ^ (x >> 3));
        }
    }
    js_put_pixels(g_width, g_height, g_pixels.data());
}
