// Time of the software renderer on a typical 540 x 960 play frame: the board with its lanes
// and tiles, about fifty toons, merge lines and effects, and the counters and buttons.
#include <benchmark/benchmark.h>

#include <string>

#include "content/art.h"
#include "render/picture_cache.h"
#include "render/renderer.h"

namespace {

using platform::DrawList;
using platform::DrawUiItem;
using platform::DrawWorldItem;

DrawList play_frame() {
    content::use_game_pictures();
    DrawList list;
    list.screen_w = 540;
    list.screen_h = 960;
    list.camera.center = {0, 0};
    list.camera.ortho_size = 5;
    list.camera.aspect = 540.0f / 960.0f;
    auto sprite = [&](const std::string& key, float x, float y, float w, float h) -> DrawWorldItem& {
        DrawWorldItem item;
        item.picture = key;
        item.position = {x, y, 0};
        item.size = {w, h};
        list.world.push_back(item);
        return list.world.back();
    };
    sprite("board/background", 0, 0, 10 * list.camera.aspect, 10);
    const float tile = 0.9f, left = -2 * tile, top = 3.2f;
    for (int c = 0; c < 5; ++c) sprite("board/column", left + c * tile, top - 3.5f * tile, tile * 0.96f, tile * 8.1f);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 8; ++r) sprite("board/tile", left + c * tile, top - r * tile, tile, tile);
    sprite("board/guide_line", left + 2 * tile, top - 3.5f * tile, 0.25f, tile * 8);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 8; ++r) {
            if ((c * 3 + r) % 9 == 8) continue;
            DrawWorldItem& toon = sprite("toon/" + std::to_string((c * 5 + r * 3) % 14), left + c * tile, top - r * tile,
                                         tile * 0.92f, tile * 0.92f);
            if (r == 2 && c == 1) toon.rotation_deg = 10;
            if (r == 4 && c == 3) toon.shine = true;
        }
    sprite("board/holder", 0, -4.05f, 1.5f, 1.1f);
    sprite("toon/4", 0, -3.85f, tile * 0.92f, tile * 0.92f);
    for (int i = 0; i < 8; ++i) sprite("toon/" + std::to_string(i), -2.4f + i * 0.7f, -4.6f, 0.5f, 0.5f);
    sprite("fx/spawn", 0, -3.85f, 1.6f, 1.6f);
    sprite("fx/ring", left + tile, top - tile, tile * 1.2f, tile * 1.2f);
    for (int i = 0; i < 3; ++i) {
        DrawWorldItem line;
        line.kind = DrawWorldItem::Kind::Line;
        line.picture = "fx/merge_line";
        line.a = {left + i * tile, top - 4 * tile, 0};
        line.b = {left + (i + 1) * tile, top - 3 * tile, 0};
        list.world.push_back(line);
    }
    auto ui = [&](DrawUiItem::Kind kind, const std::string& picture, float x, float y, float w, float h) -> DrawUiItem& {
        DrawUiItem item;
        item.kind = kind;
        item.picture = picture;
        item.x = x, item.y = y, item.w = w, item.h = h;
        item.font_px = h * 0.55f;
        list.ui.push_back(item);
        return list.ui.back();
    };
    ui(DrawUiItem::Kind::Image, "board/header", 0, 0, 540, 104);
    const char* counters[3] = {"ui/icon/star", "ui/icon/trophy", "ui/icon/cash"};
    for (int i = 0; i < 3; ++i) {
        float x = 14 + i * 176.0f;
        ui(DrawUiItem::Kind::Image, "ui/badge", x + 20, 26, 140, 44);
        ui(DrawUiItem::Kind::Image, counters[i], x, 18, 60, 60);
        ui(DrawUiItem::Kind::Text, "", x + 62, 26, 96, 44).text = std::to_string(1250 * (i + 1));
    }
    const char* buttons[4] = {"ui/icon/undo", "ui/icon/magic", "ui/icon/store", "ui/icon/settings"};
    for (int i = 0; i < 4; ++i) {
        float x = 30 + i * 130.0f;
        ui(DrawUiItem::Kind::Image, "ui/round_button", x, 862, 80, 80);
        ui(DrawUiItem::Kind::Image, buttons[i], x + 14, 874, 52, 52);
        ui(DrawUiItem::Kind::Image, "ui/badge", x + 52, 856, 40, 28);
        ui(DrawUiItem::Kind::Text, "", x + 52, 856, 40, 28).text = std::to_string(i + 1);
    }
    ui(DrawUiItem::Kind::Text, "", 20, 104, 500, 30).text = "Best 48,200 - merge equal toons!";
    ui(DrawUiItem::Kind::Image, "ui/toast", 120, 130, 300, 48);
    ui(DrawUiItem::Kind::Text, "", 120, 130, 300, 44).text = "Great combo!";
    ui(DrawUiItem::Kind::Slider, "", 120, 200, 300, 24).slider_value = 0.6f;
    return list;
}

// A frame whose pictures are all cached: what every ordinary frame costs.
void BM_RenderPlayFrame(benchmark::State& state) {
    DrawList list = play_frame();
    render::Image out;
    render::render(list, out);
    for (auto _ : state) {
        ++list.frame;
        render::render(list, out);
        benchmark::DoNotOptimize(out.rgba.data());
    }
    state.counters["sprites"] = static_cast<double>(list.world.size());
    state.counters["ui_items"] = static_cast<double>(list.ui.size());
}
BENCHMARK(BM_RenderPlayFrame)->Unit(benchmark::kMillisecond);

// The first frame: every picture and text drawn from nothing.
void BM_RenderPlayFrameCold(benchmark::State& state) {
    DrawList list = play_frame();
    render::Image out;
    for (auto _ : state) {
        render::clear_picture_cache();
        render::render(list, out);
        benchmark::DoNotOptimize(out.rgba.data());
    }
}
BENCHMARK(BM_RenderPlayFrameCold)->Unit(benchmark::kMillisecond);

// A board where every toon grows a little each frame, as during a merge pop.
void BM_RenderAnimatedSizes(benchmark::State& state) {
    DrawList list = play_frame();
    render::Image out;
    render::render(list, out);
    float grow = 0;
    for (auto _ : state) {
        grow = grow > 0.3f ? 0 : grow + 0.01f;
        for (auto& item : list.world)
            if (item.picture.rfind("toon/", 0) == 0) item.size = {0.6f + grow, 0.6f + grow};
        render::render(list, out);
        benchmark::DoNotOptimize(out.rgba.data());
    }
}
BENCHMARK(BM_RenderAnimatedSizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
