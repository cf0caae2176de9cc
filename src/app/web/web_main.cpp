// The game in a browser: the web backend (platform/backends/web) with the game's drawing and
// sounds, started at the splash. Frames then come from the page (web/page.js), which also
// reads the test hooks exported here: the scene, the targets on screen and the dump.
#include <emscripten.h>

#include <cstdlib>
#include <deque>
#include <string>

#include "app/shown/shown_game.h"
#include "app/sim/dump.h"
#include "app/web/web_access.h"
#include "content/addresses.h"
#include "content/scenes.h"
#include "platform/backends/web/web_backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scenes.h"
#include "platform/view.h"
#include "render/renderer.h"
#include "shell/decor.h"

namespace {

constexpr size_t kMostLogKept = 1000;

app::ShownGame* g_game = nullptr;
std::deque<std::string> g_log;  // developer log lines since the previous dump
std::string g_answer;           // the text an exported function returned last

// Keeps the log lines of the frame for the next dump, the newest kMostLogKept.
void keep_log() {
    for (std::string& line : platform::engine().log().take_captured()) {
        g_log.push_back(std::move(line));
        if (g_log.size() > kMostLogKept) g_log.pop_front();
    }
}

}  // namespace

// `seed`: the random generator's seed (the page picks one, or a test gives it); the canvas's
// size in device pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void tm_start(double seed, int width, int height) {
    content::fresh_process();
    platform::Engine& e = platform::engine();
    e.view().screen().width = width;
    e.view().screen().height = height;
    e.log().set_terminal(platform::Log::Terminal::Everything);
    e.log().set_capture(true);
    e.random().seed_with(static_cast<uint64_t>(seed));
    render::set_picture_workers(0);                                 // no threads in the browser: see web_backend.h
    g_game = new app::ShownGame(app::ShownGame::Sounds::InSlices);  // no threads: see web_backend.h
    g_game->set_picture_budget(app::ShownGame::kOneThreadPictureBudget);
    g_game->after_frame = [] {
        keep_log();
        app::web::access_after_frame();
    };
    platform::web::start(g_game->hooks(), content::kGameSite);
    e.scenes().load_now(content::kSplashScene);
}

// The browser's prefers-reduced-motion: 1 reduce, 0 not (at the start and at every change).
extern "C" EMSCRIPTEN_KEEPALIVE void tm_reduce_motion(int reduce) { DecorMotion::still = reduce != 0; }

extern "C" EMSCRIPTEN_KEEPALIVE const char* tm_scene() {
    g_answer = platform::engine().scenes().name();
    return g_answer.c_str();
}

// Every target on screen (app/watch/targets.h) as a JSON array, in screen pixels.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tm_targets() {
    app::sim::Json j;
    app::sim::write_targets(j);
    g_answer = j.text();
    return g_answer.c_str();
}

// The simulator's dump of the game as it is now, with the log lines and sounds since the
// previous dump.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tm_dump() {
    keep_log();
    app::sim::SinceLastDump since;
    since.log.assign(std::make_move_iterator(g_log.begin()), std::make_move_iterator(g_log.end()));
    g_log.clear();
    since.sounds = platform::web::take_played_clips();
    g_answer = app::sim::dump_line(since);
    return g_answer.c_str();
}

// Whether the canvas shows the last frame with every picture of it (a scene's first frames
// may wait for their pictures a few frames: see render/frame_painter.h).
extern "C" EMSCRIPTEN_KEEPALIVE int tm_painted_all() { return g_game && g_game->painted_all() ? 1 : 0; }

int main() { return 0; }
