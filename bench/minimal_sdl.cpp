// The smallest SDL2 program that does what the game's window does at start: opens a
// 540x960 window (or --size W x H), creates a renderer and one streaming texture of the
// window's size, fills it, and presents. The window and session benchmarks compare the game
// against it.
//
//   minimal_sdl [--renderer software|accelerated] [--size WxH] [--exit-after-first-frame] [--seconds S]
//
// Without --exit-after-first-frame it keeps redrawing every frame (60 a second) for S
// seconds (default 10): the cost of a loop that never skips a frame.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    bool software = true, exit_after_first = false;
    double seconds = 10;
    int width = 540, height = 960;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--renderer" && i + 1 < argc) {
            software = std::strcmp(argv[++i], "software") == 0;
        } else if (arg == "--exit-after-first-frame") {
            exit_after_first = true;
        } else if (arg == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
                std::fprintf(stderr, "minimal_sdl: --size wants WIDTHxHEIGHT, not '%s'\n", argv[i]);
                return 2;
            }
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::stod(argv[++i]);
        } else {
            std::fprintf(stderr, "minimal_sdl: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    // Without this, SDL backs the software renderer's window surface with an OpenGL test
    // context on Linux, which loads the software OpenGL driver after all.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    Uint32 flags = SDL_RENDERER_PRESENTVSYNC | (software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, flags) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 40, pixels[i + 1] = 44, pixels[i + 2] = 70, pixels[i + 3] = 255;
    }
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 frame_ticks = frequency / 60;
    Uint64 next = SDL_GetPerformanceCounter();
    bool first = true, running = true;
    const Uint64 end = next + static_cast<Uint64>(seconds * static_cast<double>(frequency));
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) running = false;
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        if (first) {
            first = false;
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            std::printf("first frame presented after %.1f ms\n", ms);
            std::fflush(stdout);
            if (exit_after_first) break;
        }
        // Vsync does not hold a software renderer back: keep to 60 frames a second.
        next += frame_ticks;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now >= end) break;
        if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
        else next = now;
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
