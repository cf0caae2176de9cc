// Time of the software renderer on a typical 540 x 960 play frame: the board with its lanes
// and tiles, about fifty toons, merge lines and effects, and the counters and buttons; and
// of whole frames of the play scene through a chain, painted as the window paints them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/shown/shown_game.h"
#include "app/sim/sim.h"
#include "board/game_manager.h"
#include "content/art.h"
#include "content/scenes.h"
#include "game_state/switches.h"
#include "platform/backend.h"
#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/node.h"
#include "platform/scenes.h"
#include "platform/view.h"
#include "render/frame_painter.h"
#include "render/picture_cache.h"
#include "render/renderer.h"
#include "render/text.h"

namespace {

using platform::DrawList;
using platform::DrawUiItem;
using platform::DrawWorldItem;

// The game started by the simulator at w x h in `scene`, the lines of `set_up` carried out;
// it runs as long as this lives.
struct SimGame {
    std::ostringstream dumps;
    app::sim::Session session;

    SimGame(int w, int h, const std::string& set_up, const std::string& scene = app::sim::Options{}.scene)
        : session(options(w, h, scene), dumps) {
        std::string error;
        bool broken = false;
        if (!session.start(error)) throw std::runtime_error(error);
        std::istringstream lines(set_up);
        for (std::string line; std::getline(lines, line);)
            if (!session.execute(line, error, broken)) throw std::runtime_error(error);
    }

    static app::sim::Options options(int w, int h, const std::string& scene) {
        app::sim::Options o;
        o.screen_width = w;
        o.screen_height = h;
        o.scene = scene;
        return o;
    }
};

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
            DrawWorldItem& toon = sprite("toon/" + std::to_string((c * 5 + r * 3) % 14), left + c * tile,
                                         top - r * tile, tile * 0.92f, tile * 0.92f);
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
    auto ui = [&](DrawUiItem::Kind kind, const std::string& picture, float x, float y, float w,
                  float h) -> DrawUiItem& {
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

// A board where every toon grows a little each frame, as during a merge pop, drawn as the
// window draws it: pictures changing size from a nearby size.
void BM_RenderAnimatedSizes(benchmark::State& state) {
    DrawList list = play_frame();
    render::Image out;
    render::render(list, out);
    float grow = 0;
    for (auto _ : state) {
        const render::ShownSizes before = render::shown_sizes(list);
        grow = grow > 0.3f ? 0 : grow + 0.01f;
        for (auto& item : list.world)
            if (item.picture.rfind("toon/", 0) == 0) item.size = {0.6f + grow, 0.6f + grow};
        render::render(list, out, &before);
        benchmark::DoNotOptimize(out.rgba.data());
    }
}
BENCHMARK(BM_RenderAnimatedSizes)->Unit(benchmark::kMillisecond);

// ---- the play scene through a chain, frame by frame ----

// The board of the chain screenshot: a 2 shot into the middle column merges with the 2 there,
// and the result goes on merging left and right, eight links up to a 512.
constexpr const char* kChainSetUp = R"(set-int FirstTime 1
set-text Consent 0
set-int MessagePopUp 1
scene GAMEPLAY
wait 1
place 0 7 64
place 0 6 16
place 1 7 4
place 1 6 16
place 1 5 64
place 1 4 256
place 2 7 2
place 3 7 8
place 3 6 32
place 3 5 128
place 4 7 1024
place 4 6 2
holder-toon 2
)";

constexpr double kFrame = 1.0 / 60.0;
// From the shot until the board is at rest again, before the great-job dialog opens.
constexpr int kChainFrames = 570;

struct ChainRun {
    std::vector<double> frame_ms;
    int full_repaints = 0;
};

// One run of the chain, the session's first: the scene set up by the simulator and shown at
// rest, then every frame stepped, listed and painted as the window does, the pixels put into
// a picture of the screen. Only the frames from the shot on are counted.
ChainRun play_chain(int w, int h) {
    render::clear_picture_cache();
    render::drop_texts_unused_for(0);
    SimGame game(w, h, kChainSetUp);

    platform::Headless run(kFrame);
    render::FramePainter painter;
    render::Image screen = render::make_image(w, h);
    const render::PutPixels put = [&screen](const render::PixelRect& r, const uint8_t* rgba) {
        for (int y = 0; y < r.h; ++y)
            std::copy(rgba + static_cast<size_t>(y) * r.w * 4, rgba + static_cast<size_t>(y + 1) * r.w * 4,
                      screen.row(r.y + y) + static_cast<size_t>(r.x) * 4);
    };
    for (int i = 0; i < 10; ++i) {
        run.step();
        painter.paint(run.draw_list(), put);
    }
    GameManager& gm = *platform::engine().find("GameManager")->get_script<GameManager>();
    run.pointer_to(platform::engine().view().world_to_screen(gm.GridAll_Colunmlist.at(2)->world_position()));
    ChainRun out;
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < kChainFrames; ++i) {
        if (i == 0) run.pointer_down();
        if (i == 1) run.pointer_up();
        const auto start = Clock::now();
        run.step();
        const std::vector<render::PixelRect>& painted = painter.paint(run.draw_list(), put);
        out.frame_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (painted.size() == 1 && painted[0].w == w && painted[0].h == h) ++out.full_repaints;
    }
    benchmark::DoNotOptimize(screen.rgba.data());
    return out;
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// The frames of the play scene from the shot of an eight-link chain until the board is at
// rest: engine step, draw list and paint, with the pictures and texts of the board at rest
// drawn and nothing else (the merges' new toons and numbers are drawn as they appear).
// Figures over all runs' frames; full_repaints: frames painted whole, per shot. helpers: the
// threads drawing missing pictures besides the painting one (-1: as many as the renderer
// takes by default; 0: none, as a build without threads).
void BM_PlayChainFrames(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int helpers = render::picture_workers();
    if (state.range(2) >= 0) render::set_picture_workers(static_cast<int>(state.range(2)));
    std::vector<double> frames;
    int full = 0, runs = 0;
    for (auto _ : state) {
        const ChainRun r = play_chain(w, h);
        frames.insert(frames.end(), r.frame_ms.begin(), r.frame_ms.end());
        full += r.full_repaints;
        ++runs;
        double total = 0;
        for (double ms : r.frame_ms) total += ms;
        state.SetIterationTime(total / 1000);
    }
    state.counters["median_ms"] = quantile(frames, 0.5);
    state.counters["p99_ms"] = quantile(frames, 0.99);
    state.counters["worst_ms"] = quantile(frames, 1.0);
    state.counters["full_repaints"] = static_cast<double>(full) / runs;
    render::set_picture_workers(helpers);
}
BENCHMARK(BM_PlayChainFrames)
    ->ArgNames({"w", "h", "helpers"})
    ->Args({540, 960, -1})
    ->Args({1080, 1920, -1})
    ->Args({1080, 1920, 0})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- a game's end, frame by frame, as the window shows it ----

// Every column full to its bottom tile and no bottom toon equal to the holder's: the game
// is over a moment after the scene starts (the board of the game-over screenshot).
std::string game_over_set_up() {
    std::string s = "set-int FirstTime 1\nset-text Consent 0\nset-int MessagePopUp 1\nscene GAMEPLAY\nwait 0.5\n";
    const int numbers[5][8] = {{4, 16, 64, 256, 1024, 4096, 8, 32},
                               {32, 128, 512, 2048, 4, 16, 64, 256},
                               {256, 1024, 4096, 8, 32, 128, 512, 2048},
                               {2048, 4, 16, 64, 256, 1024, 4096, 8},
                               {8, 32, 128, 512, 2048, 4, 16, 64}};
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 8; ++r)
            s += "place " + std::to_string(c) + " " + std::to_string(r) + " " + std::to_string(numbers[c][r]) + "\n";
    return s;
}

// The headless backend whose put pixels go into a picture of the screen, as the window's.
class ScreenBackend : public platform::Headless {
public:
    ScreenBackend(int w, int h) : platform::Headless(kFrame), screen_(render::make_image(w, h)) {}
    void put_pixels(const platform::PixelBox& r, const uint8_t* rgba) override {
        put_.push_back(r);
        for (int y = 0; y < r.h; ++y)
            std::copy(rgba + static_cast<size_t>(y) * r.w * 4, rgba + static_cast<size_t>(y + 1) * r.w * 4,
                      screen_.row(r.y + y) + static_cast<size_t>(r.x) * 4);
    }
    const render::Image& screen() const { return screen_; }
    // The boxes put since the previous call.
    std::vector<platform::PixelBox> put_since() { return std::exchange(put_, {}); }

private:
    render::Image screen_;
    std::vector<platform::PixelBox> put_;
};

// The moments of a game's end, the frame that costs most in each (ms).
struct GameEnd {
    enum Moment { GameOver, Dialog, AdShows, UnderAd, AdCloses, AfterAd, PlayAgain, Moments };
    static constexpr const char* kNames[Moments] = {"game_over_ms", "dialog_ms",   "ad_show_ms",   "under_ad_ms",
                                                    "ad_close_ms",  "after_ad_ms", "play_again_ms"};
    double worst[Moments] = {};
};

// One game's end in the window, the session's first: the board above shown at rest, then
// every frame run as the window runs it (engine frame, draw list, ShownGame's drawing and
// its step after the frame) and timed, from the game over through its dialog and the
// interstitial that follows it (closed by a click on its close button once it can be), to
// a click on Play again and the new game's first second. Frames by moment: the board
// greying and clearing (GameOver), the dialog until the advertisement (Dialog), the frame
// the advertisement shows in (AdShows) and those while it shows (UnderAd), the frame it
// closes in (AdCloses), the dialog again until the click on Play again (AfterAd), then a
// second from the frame after it, the new scene's start included (PlayAgain).
GameEnd play_game_end(int w, int h, bool budget) {
    render::clear_picture_cache();
    render::drop_texts_unused_for(0);
    SimGame game(w, h, game_over_set_up());

    ScreenBackend backend(w, h);
    app::ShownGame shown;
    if (budget) shown.set_picture_budget(app::ShownGame::kOneThreadPictureBudget);
    platform::FrameRunner runner(backend, shown.hooks());
    runner.place(platform::place_game(w, h));
    GameEnd out;
    using Clock = std::chrono::steady_clock;
    int moment = -1, frames_in_moment = 0, close_clicks = 0;
    bool clicked_play_again = false;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        const platform::AdKind ad_before = runner.draw_list().ads.showing;
        const auto start = Clock::now();
        runner.run(kFrame);
        shown.hooks().after_frame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const platform::DrawList& list = runner.draw_list();
        const platform::AdKind ad = list.ads.showing;
        const int was = moment;
        platform::Node* dialog = platform::engine().find("GameOverDialog").get();
        if (moment < 0 && AppController::IsGameOverFound) moment = GameEnd::GameOver;
        if (moment == GameEnd::GameOver && dialog && dialog->active_in_hierarchy()) moment = GameEnd::Dialog;
        if (moment == GameEnd::Dialog && ad != platform::AdKind::None) moment = GameEnd::AdShows;
        else if (moment == GameEnd::AdShows) moment = GameEnd::UnderAd;
        if (moment == GameEnd::UnderAd && ad == platform::AdKind::None && ad_before != platform::AdKind::None)
            moment = GameEnd::AdCloses;
        else if (moment == GameEnd::AdCloses) moment = GameEnd::AfterAd;
        if (moment == GameEnd::AfterAd && clicked_play_again) moment = GameEnd::PlayAgain;
        frames_in_moment = moment == was ? frames_in_moment + 1 : 0;
        if (moment >= 0) out.worst[moment] = std::max(out.worst[moment], ms);
        if (moment == GameEnd::PlayAgain && frames_in_moment >= 60) return out;
        // The player's clicks: the advertisement's close button once it shows, Play again half
        // a second after the dialog is back.
        if (moment == GameEnd::UnderAd && list.ads.can_close) {
            const render::ScreenRect close = render::ad_close_button(w, h);
            backend.pointer_to({close.x + close.w / 2, close.y + close.h / 2});
            if (close_clicks++ % 2 == 0) backend.pointer_down();
            else backend.pointer_up();
        }
        if (moment == GameEnd::AfterAd && frames_in_moment == 30) {
            platform::NodeRef button = platform::engine().find("GameOverRestartButton");
            if (!button) throw std::runtime_error("no Play again button on the game-over dialog");
            platform::engine().input().click_button(button);
            clicked_play_again = true;
        }
    }
    throw std::runtime_error("the game's end did not come to a new game in 30 s");
}

// The frames of a game's end (play_game_end) that cost the window most: for each moment its
// costliest frame, the median over the runs. helpers as in PlayChainFrames; budget 1: the
// pictures drawn within the page's budget a frame (ShownGame::set_picture_budget).
void BM_GameEndFrames(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int helpers = render::picture_workers();
    if (state.range(2) >= 0) render::set_picture_workers(static_cast<int>(state.range(2)));
    std::vector<double> worst[GameEnd::Moments];
    for (auto _ : state) {
        const GameEnd r = play_game_end(w, h, state.range(3) == 1);
        double most = 0;
        for (int m = 0; m < GameEnd::Moments; ++m) worst[m].push_back(r.worst[m]), most = std::max(most, r.worst[m]);
        state.SetIterationTime(most / 1000);
    }
    for (int m = 0; m < GameEnd::Moments; ++m) state.counters[GameEnd::kNames[m]] = quantile(worst[m], 0.5);
    render::set_picture_workers(helpers);
}
BENCHMARK(BM_GameEndFrames)
    ->ArgNames({"w", "h", "helpers", "budget"})
    ->Args({540, 960, -1, 0})
    ->Args({612, 1088, -1, 0})
    ->Args({1080, 1920, -1, 0})
    ->Args({540, 960, 0, 0})
    ->Args({612, 1088, 0, 0})
    ->Args({1080, 1920, 0, 0})
    ->ArgsProduct({{1071}, {2379}, {0}, {0, 1}})
    ->ArgsProduct({{1236}, {2745}, {0}, {0, 1}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- a phone's session on one thread, moment by moment ----

// The moments a player meets from the page's first frame to the menu again, the frame that
// costs most in each (ms), and the main menu's frames once it stands.
struct PhoneSession {
    enum Moment { SplashFirst, Splash, MenuStart, Menu, PlayStart, Home, Moments };
    static constexpr const char* kNames[Moments] = {"splash_first_ms", "splash_ms", "menu_start_ms",
                                                    "menu_ms",         "play_ms",   "home_ms"};
    double worst[Moments] = {};
    double menu_mean_ms = 0;  // a frame of the standing menu, on average
    double menu_painted = 0;  // share of the screen's pixels the standing menu paints a frame
};

// One session as the page runs it, on the painting thread alone (a browser has no helpers):
// the splash from the first frame with the consent question, a tap on Agree, the menu for
// four seconds, Play, two seconds of the board, the Home button and the menu's first second.
// Every frame is run as the page runs it (engine frame, draw list, ShownGame's drawing and
// its step after the frame, the sounds made in slices) and timed.
PhoneSession play_phone_session(int w, int h, bool budget) {
    render::clear_picture_cache();
    render::drop_texts_unused_for(0);
    SimGame game(w, h, "");

    ScreenBackend backend(w, h);
    app::ShownGame shown(app::ShownGame::Sounds::InSlices);
    if (budget) shown.set_picture_budget(app::ShownGame::kOneThreadPictureBudget);
    platform::FrameRunner runner(backend, shown.hooks());
    runner.place(platform::place_game(w, h));
    PhoneSession out;
    using Clock = std::chrono::steady_clock;
    auto frame = [&] {
        const auto start = Clock::now();
        runner.run(kFrame);
        shown.hooks().after_frame();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    auto click = [](const char* name) {
        platform::NodeRef button = platform::engine().find(name);
        if (!button || !button->active_in_hierarchy())
            throw std::runtime_error(std::string("no ") + name + " on screen");
        platform::engine().input().click_button(button);
    };
    auto scene_is = [](const char* name) { return platform::engine().scenes().name() == name; };
    // Frames of `moment` until `done`, at most `most`; the frame that ends it (a new scene's
    // first) goes to `next`.
    auto run_until = [&](PhoneSession::Moment moment, PhoneSession::Moment next, int most, auto done) {
        for (int i = 0; i < most; ++i) {
            const double ms = frame();
            if (done()) {
                out.worst[next] = std::max(out.worst[next], ms);
                return;
            }
            out.worst[moment] = std::max(out.worst[moment], ms);
        }
        throw std::runtime_error(std::string("the session did not come past ") + PhoneSession::kNames[moment]);
    };
    auto count_frames = [&](PhoneSession::Moment moment, int frames) {
        for (int i = 0; i < frames; ++i) out.worst[moment] = std::max(out.worst[moment], frame());
    };
    out.worst[PhoneSession::SplashFirst] = frame();
    count_frames(PhoneSession::Splash, 59);
    click("AgreeButton");
    run_until(PhoneSession::Splash, PhoneSession::MenuStart, 600, [&] { return scene_is(content::kMainMenuScene); });
    count_frames(PhoneSession::MenuStart, 59);
    // The menu standing: its ornaments drift and twinkle, its buttons wait.
    count_frames(PhoneSession::Menu, 60);
    long long painted = 0;
    backend.put_since();
    const int standing = 120;
    double total = 0;
    for (int i = 0; i < standing; ++i) {
        const double ms = frame();
        total += ms;
        out.worst[PhoneSession::Menu] = std::max(out.worst[PhoneSession::Menu], ms);
        for (const platform::PixelBox& r : backend.put_since()) painted += static_cast<long long>(r.w) * r.h;
    }
    out.menu_mean_ms = total / standing;
    out.menu_painted = static_cast<double>(painted) / standing / (static_cast<double>(w) * h);
    click("PlayButton");
    run_until(PhoneSession::Menu, PhoneSession::PlayStart, 60, [&] { return scene_is(content::kPlayScene); });
    count_frames(PhoneSession::PlayStart, 119);
    click("HomeButton");
    run_until(PhoneSession::PlayStart, PhoneSession::Home, 60, [&] { return scene_is(content::kMainMenuScene); });
    count_frames(PhoneSession::Home, 59);
    return out;
}

// The costliest frame of each moment of a phone's session (play_phone_session) on one thread,
// the median over the runs; menu_mean_ms and menu_painted: the standing menu's frames.
// budget 1: pictures drawn within the page's budget a frame (ShownGame::set_picture_budget).
// 1071 x 2379 is a 412 x 915 phone at a pixel ratio of 2.6, 1236 x 2745 at 3.
void BM_PhoneSession(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int helpers = render::picture_workers();
    render::set_picture_workers(0);
    std::vector<double> worst[PhoneSession::Moments], mean, painted;
    for (auto _ : state) {
        const PhoneSession r = play_phone_session(w, h, state.range(2) == 1);
        double most = 0;
        for (int m = 0; m < PhoneSession::Moments; ++m)
            worst[m].push_back(r.worst[m]), most = std::max(most, r.worst[m]);
        mean.push_back(r.menu_mean_ms);
        painted.push_back(r.menu_painted);
        state.SetIterationTime(most / 1000);
    }
    for (int m = 0; m < PhoneSession::Moments; ++m) state.counters[PhoneSession::kNames[m]] = quantile(worst[m], 0.5);
    state.counters["menu_mean_ms"] = quantile(mean, 0.5);
    state.counters["menu_painted"] = quantile(painted, 0.5);
    render::set_picture_workers(helpers);
}
BENCHMARK(BM_PhoneSession)
    ->ArgNames({"w", "h", "budget"})
    ->ArgsProduct({{1071}, {2379}, {0, 1}})
    ->ArgsProduct({{1236}, {2745}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The page's first frame, as the page draws it on one thread: the splash with the consent
// question of a first run, every picture and text drawn from nothing. frames: the frames
// timed from the first on (1: the first alone), the costliest of them shown as worst_ms;
// budget 1: pictures drawn within the page's budget a frame, the rest in the next frames.
void BM_SplashFirstFrames(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int frames = static_cast<int>(state.range(2));
    const int helpers = render::picture_workers();
    render::set_picture_workers(0);
    std::vector<double> worst;
    for (auto _ : state) {
        state.PauseTiming();
        render::clear_picture_cache();
        render::drop_texts_unused_for(0);
        SimGame game(w, h, "");
        ScreenBackend backend(w, h);
        app::ShownGame shown;
        if (state.range(3) == 1) shown.set_picture_budget(app::ShownGame::kOneThreadPictureBudget);
        platform::FrameRunner runner(backend, shown.hooks());
        runner.place(platform::place_game(w, h));
        state.ResumeTiming();
        double most = 0;
        for (int i = 0; i < frames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            runner.run(kFrame);
            shown.hooks().after_frame();
            most = std::max(
                most, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        worst.push_back(most);
        benchmark::DoNotOptimize(backend.screen().rgba.data());
    }
    state.counters["worst_ms"] = quantile(worst, 0.5);
    render::set_picture_workers(helpers);
}
BENCHMARK(BM_SplashFirstFrames)
    ->ArgNames({"w", "h", "frames", "budget"})
    ->ArgsProduct({{1071}, {2379}, {1, 10}, {0, 1}})
    ->ArgsProduct({{1236}, {2745}, {1, 10}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The main menu standing (its entrance over, its ornaments turning, its mascots blinking),
// frame after frame as the page runs it on one thread: engine frame, draw list and painting,
// the pixels put into a picture of the screen. painted: the share of the screen's pixels
// painted a frame; frames_painted: the share of frames that paint anything; mean time a frame.
void BM_MainMenuStanding(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int helpers = render::picture_workers();
    render::set_picture_workers(0);
    render::clear_picture_cache();
    render::drop_texts_unused_for(0);
    SimGame game(w, h, "set-int FirstTime 1\nset-text Consent 0\n", content::kMainMenuScene);
    ScreenBackend backend(w, h);
    app::ShownGame shown;
    shown.set_picture_budget(app::ShownGame::kOneThreadPictureBudget);
    platform::FrameRunner runner(backend, shown.hooks());
    runner.place(platform::place_game(w, h));
    for (int i = 0; i < 180; ++i) {
        runner.run(kFrame);
        shown.hooks().after_frame();
    }
    backend.put_since();
    long long painted = 0, frames = 0, frames_painted = 0;
    for (auto _ : state) {
        runner.run(kFrame);
        shown.hooks().after_frame();
        const std::vector<platform::PixelBox> put = backend.put_since();
        for (const platform::PixelBox& r : put) painted += static_cast<long long>(r.w) * r.h;
        frames_painted += put.empty() ? 0 : 1;
        ++frames;
    }
    state.counters["painted"] =
        static_cast<double>(painted) / static_cast<double>(frames) / (static_cast<double>(w) * h);
    state.counters["frames_painted"] = static_cast<double>(frames_painted) / static_cast<double>(frames);
    render::set_picture_workers(helpers);
}
BENCHMARK(BM_MainMenuStanding)
    ->ArgNames({"w", "h"})
    ->Args({1071, 2379})
    ->Args({1236, 2745})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

// A scene's first frame after `frames` frames of the scene before, painted as the window
// paints it: with the picture cache emptied at the scene change (keep 0), or keeping the
// pictures the new frame shows (keep 1), on the renderer's helper threads (helpers -1) or
// on the painting thread alone (helpers 0, as a build without threads). drawn_MiB: the
// pictures drawn for the frame.
void first_frame_after(benchmark::State& state, const char* before, const char* scene, int frames) {
    const bool keep = state.range(0) == 1;
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    const int helpers = render::picture_workers();
    if (state.range(3) >= 0) render::set_picture_workers(static_cast<int>(state.range(3)));
    double drawn_bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        render::clear_picture_cache();
        SimGame game(w, h, "", before);
        platform::Headless run(kFrame);
        render::FramePainter before_painter;
        const render::PutPixels put = [](const render::PixelRect&, const uint8_t*) {};
        for (int i = 0; i < frames; ++i) {
            run.step();
            before_painter.paint(run.draw_list(), put);
        }
        platform::engine().scenes().load(scene);
        run.step();
        const platform::DrawList list = run.draw_list();
        const size_t before_bytes = render::picture_cache_bytes();
        state.ResumeTiming();
        if (keep) render::keep_only_pictures_of(list);
        else render::clear_picture_cache();
        const size_t kept = render::picture_cache_bytes();
        render::FramePainter painter;
        painter.paint(list, put);
        drawn_bytes += static_cast<double>(render::picture_cache_bytes() - kept);
        benchmark::DoNotOptimize(before_bytes);
    }
    state.counters["drawn_MiB"] = drawn_bytes / state.iterations() / (1 << 20);
    render::set_picture_workers(helpers);
}

// The play scene's first frame after two seconds of the main menu. 612 x 1088 is the
// desktop window's size under a 720 x 1280 screen.
void BM_PlaySceneFirstFrame(benchmark::State& state) {
    first_frame_after(state, content::kMainMenuScene, content::kPlayScene, 120);
}
BENCHMARK(BM_PlaySceneFirstFrame)
    ->ArgNames({"keep", "w", "h", "helpers"})
    ->ArgsProduct({{0, 1}, {540}, {960}, {-1}})
    ->ArgsProduct({{0, 1}, {612}, {1088}, {-1}})
    ->ArgsProduct({{0, 1}, {1080}, {1920}, {-1}})
    ->Args({1, 1080, 1920, 0})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The main menu's first frame after a second of the splash, as the window paints it.
void BM_MainMenuFirstFrame(benchmark::State& state) {
    first_frame_after(state, content::kSplashScene, content::kMainMenuScene, 60);
}
BENCHMARK(BM_MainMenuFirstFrame)
    ->ArgNames({"keep", "w", "h", "helpers"})
    ->Args({1, 540, 960, -1})
    ->Args({1, 612, 1088, -1})
    ->Args({1, 1080, 1920, -1})
    ->Args({1, 1080, 1920, 0})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
