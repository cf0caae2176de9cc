// The frame put straight into a window's surface must come out exactly as SDL's software
// renderer put it there from a streaming RGBA texture without blending (what the window did
// before), in every pixel format a window's surface comes in, rectangle by rectangle; and a
// rectangle reaching past the surface writes only what lies on it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/backends/sdl/window_surface.h"

namespace platform::sdl {
namespace {

constexpr int kW = 37, kH = 23;

SDL_Surface* filled_surface(Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, SDL_BITSPERPIXEL(format), format);
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 12, 200, 77));
    return s;
}

// box.w x box.h RGBA pixels, alpha included, different for every seed.
std::vector<uint8_t> random_rgba(const PixelBox& box, unsigned seed) {
    std::mt19937 dice(seed);
    std::vector<uint8_t> px(static_cast<size_t>(box.w) * box.h * 4);
    for (uint8_t& b : px) b = static_cast<uint8_t>(dice());
    return px;
}

bool same_pixels(SDL_Surface* a, SDL_Surface* b) {
    for (int y = 0; y < kH; ++y)
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + static_cast<size_t>(y) * a->pitch,
                        static_cast<uint8_t*>(b->pixels) + static_cast<size_t>(y) * b->pitch,
                        static_cast<size_t>(kW) * a->format->BytesPerPixel) != 0)
            return false;
    return true;
}

class WindowSurfaceTest : public testing::TestWithParam<Uint32> {};

TEST_P(WindowSurfaceTest, PutsWhatTheSoftwareRendererCopiedFromATexture) {
    const Uint32 format = GetParam();
    SDL_Surface* before = filled_surface(format);
    SDL_Surface* now = filled_surface(format);
    ASSERT_TRUE(before && now) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(before);
    ASSERT_TRUE(renderer) << SDL_GetError();
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    ASSERT_TRUE(texture) << SDL_GetError();
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);

    // The whole frame, then a band, a single pixel and rectangles at the edges.
    const std::vector<PixelBox> boxes = {{0, 0, kW, kH}, {0, 5, kW, 4}, {3, 7, 1, 1}, {30, 0, 7, 23}, {0, 20, 11, 3}};
    for (size_t i = 0; i < boxes.size(); ++i) {
        const PixelBox& b = boxes[i];
        const std::vector<uint8_t> px = random_rgba(b, static_cast<unsigned>(i + 1));
        const SDL_Rect r{b.x, b.y, b.w, b.h};
        ASSERT_EQ(SDL_UpdateTexture(texture, &r, px.data(), b.w * 4), 0) << SDL_GetError();
        ASSERT_EQ(SDL_RenderCopy(renderer, texture, &r, &r), 0) << SDL_GetError();
        SDL_RenderFlush(renderer);
        put_rgba(now, b, px.data());
        EXPECT_TRUE(same_pixels(before, now)) << SDL_GetPixelFormatName(format) << ", after rectangle " << i;
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(before);
    SDL_FreeSurface(now);
}

TEST_P(WindowSurfaceTest, LeavesOutWhatFallsOutsideTheSurface) {
    const Uint32 format = GetParam();
    SDL_Surface* expected = filled_surface(format);
    SDL_Surface* now = filled_surface(format);
    ASSERT_TRUE(expected && now) << SDL_GetError();
    // A box reaching past the top left and right edges: only its part on the surface shows,
    // the same as that part put alone.
    const PixelBox box{-4, -3, kW + 9, 10};
    const std::vector<uint8_t> px = random_rgba(box, 7);
    put_rgba(now, box, px.data());
    const PixelBox inside{0, 0, kW, 7};
    std::vector<uint8_t> part;
    for (int y = 3; y < 10; ++y)
        part.insert(part.end(), px.begin() + (static_cast<ptrdiff_t>(y) * box.w + 4) * 4,
                    px.begin() + (static_cast<ptrdiff_t>(y) * box.w + 4 + kW) * 4);
    put_rgba(expected, inside, part.data());
    EXPECT_TRUE(same_pixels(expected, now)) << SDL_GetPixelFormatName(format);
    // Wholly outside: nothing changes.
    put_rgba(now, {kW, 0, 5, 5}, px.data());
    put_rgba(now, {0, -8, 5, 5}, px.data());
    EXPECT_TRUE(same_pixels(expected, now));
    SDL_FreeSurface(expected);
    SDL_FreeSurface(now);
}

// The formats X11, Wayland, Windows and macOS give a window's surface, and a 16-bit one.
INSTANTIATE_TEST_SUITE_P(Formats, WindowSurfaceTest,
                         testing::Values(SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888,
                                         SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888,
                                         SDL_PIXELFORMAT_RGB565),
                         [](const testing::TestParamInfo<Uint32>& format) {
                             std::string name = SDL_GetPixelFormatName(format.param);
                             return name.substr(name.find_last_of('_') + 1);
                         });

}  // namespace
}  // namespace platform::sdl
