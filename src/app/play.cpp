// toon-merge play: the game in a window.
#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/frame_times.h"
#include "app/options/command_line.h"
#include "platform/backends/posix/atomic_write.h"
#include "platform/backends/posix/folder_lock.h"
#include "platform/backends/posix/window_place.h"
#include "platform/engine.h"

#ifdef TOON_HAVE_SDL
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include "app/shown/shown_game.h"
#include "app/watch/targets.h"
#include "content/addresses.h"
#include "content/app_icon.h"
#include "content/scenes.h"
#include "platform/ads.h"
#include "platform/backends/sdl/message_box.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "shell/decor.h"
#endif

namespace app {

namespace {

// --dump-ui replaces only a file it could have written: one that starts with its first line.
constexpr platform::FileKind kUiDumpFile{"dump of the interface (its first line starts with \"scene \")", "scene "};

struct PlayOptions {
    int width = 0, height = 0;  // none: as left last time, or from the display
    bool fullscreen = false;
    bool verbose = false;
    bool reduce_motion = false;
    std::string renderer = "auto";
    std::string data_dir;
    bool exit_after_first_frame = false;
    std::string dump_ui;
    std::string frame_times;
    bool sound_in_slices = false;
    bool check_window = false;
};

bool parse_size(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t used_w = 0, used_h = 0;
        const std::string ws = text.substr(0, x), hs = text.substr(x + 1);
        w = std::stoi(ws, &used_w);
        h = std::stoi(hs, &used_h);
        if (used_w != ws.size() || used_h != hs.size()) return false;
    } catch (...) {
        return false;
    }
    return w >= platform::kMinWindowW && h >= platform::kMinWindowH && w <= platform::kMaxWindowSide &&
           h <= platform::kMaxWindowSide;
}

// The options, read into `o`.
void define(cli::CommandLine& line, PlayOptions& o) {
    line.option(
        "--window", "WxH",
        [&o](const std::string& v) {
            if (parse_size(v, o.width, o.height)) return std::string();
            return "--window wants WIDTHxHEIGHT, at least " + std::to_string(platform::kMinWindowW) + "x" +
                   std::to_string(platform::kMinWindowH) +
                   " (smaller, the numbers on the toons cannot be read) and at most " +
                   std::to_string(platform::kMaxWindowSide) + "x" + std::to_string(platform::kMaxWindowSide) +
                   ", got '" + v + "'";
        },
        "window size, at least 360x640 (default: as it was\n"
        "left last time, else 85 % of the screen's height)");
    line.flag("--fullscreen", o.fullscreen, "fill the screen");
    line.option(
        "--renderer", "auto|software|accelerated",
        [&o](const std::string& v) {
            if (v != "auto" && v != "software" && v != "accelerated")
                return "--renderer is auto, software or accelerated, not '" + v + "'";
            o.renderer = v;
            return std::string();
        },
        "how frames reach the screen (default auto: software\n"
        "when OpenGL would be drawn in software)");
    line.option(
        "--data-dir", "DIR",
        [&o](const std::string& v) {
            o.data_dir = v;
            return v.empty() ? "--data-dir wants a folder" : "";
        },
        "where the saved game and the log live (default\n"
        "$XDG_DATA_HOME/toon-merge, ~/.local/share/toon-merge);\n"
        "one game at a time plays on it: a second one says so\n"
        "and exits with status 3");
    line.flag("--verbose", o.verbose,
              "every line of the log on stderr too, not only the\n"
              "warnings");
    line.flag("--reduce-motion", o.reduce_motion, "decoration that moves for its own sake stands still");
    const char* developer = "developer options";
    line.flag("--exit-after-first-frame", o.exit_after_first_frame, "quit once the game's first picture is on screen",
              developer);
    line.option(
        "--dump-ui", "FILE",
        [&o](const std::string& v) {
            o.dump_ui = v;
            std::string problem = platform::check_replaceable(v, kUiDumpFile);
            return problem.empty() ? problem : "--dump-ui: " + problem;
        },
        "keep FILE listing the buttons and hit areas on screen\n"
        "(an existing FILE must be such a listing)",
        developer);
    line.option(
        "--frame-times", "FILE",
        [&o](const std::string& v) {
            o.frame_times = v;
            std::string problem = FrameTimes::check_path(v);
            return problem.empty() ? problem : "--frame-times: " + problem;
        },
        "at the end, write FILE listing when each frame ended\n"
        "(an existing FILE must be such a listing)",
        developer);
    line.flag("--sound-in-slices", o.sound_in_slices,
              "make the sounds a slice after each frame on the main\n"
              "thread, as where there are no threads, not on a worker",
              developer);
    line.flag("--check-window", o.check_window,
              "after every present, compare the window's picture with\n"
              "the game's frame (X11; slow): the log says how many differed",
              developer);
}

#ifdef TOON_HAVE_SDL

const auto g_process_started = std::chrono::steady_clock::now();

// The user's data folder for the game, following the XDG base directory rules.
std::string default_data_dir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/toon-merge";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/toon-merge";
    return "";
}

// Buttons and hit areas on screen, one a line, in the window's pixels (a window wider than the
// game shows it in the middle, platform/placement.h):
//   scene NAME
//   ad interstitial|rewarded (an advertisement covers the screen)
//   button NAME X Y W H      (an interactable button active in the hierarchy; AdCloseButton:
//                            the advertisement's close button, once it can be closed)
//   collider NAME X Y W H    (an enabled 2D collider active in the hierarchy)
std::string describe_ui(const platform::Placement& where) {
    platform::Engine& e = platform::engine();
    std::string out = "scene " + e.scenes().name() + "\n";
    const platform::AdOverlay& ad = e.ads().overlay();
    if (ad.showing != platform::AdKind::None)
        out += ad.showing == platform::AdKind::Interstitial ? "ad interstitial\n" : "ad rewarded\n";
    char line[256];
    for (const app::watch::Target& t : app::watch::screen_targets()) {
        std::snprintf(line, sizeof line, "%s %s %.1f %.1f %.1f %.1f\n", t.kind.c_str(), t.name.c_str(),
                      t.x + static_cast<float>(where.game.x), t.y + static_cast<float>(where.game.y), t.w, t.h);
        out += line;
    }
    return out;
}

// Rewrites the file (whole, by rename) when what it would say changed; a failure is told once.
void dump_ui_if_changed(const std::string& path, const platform::Placement& where, std::string& last, bool& told) {
    std::string now = describe_ui(where);
    if (now == last) return;
    last = std::move(now);
    if (std::string problem = platform::write_file_atomically(path, last, kUiDumpFile); !problem.empty() && !told) {
        told = true;
        std::fprintf(stderr, "toon-merge play: --dump-ui: %s\n", problem.c_str());
    }
}

// The window's icon, as the desktop's icon theme has it at that size.
constexpr int kWindowIconSize = 64;

// The folder of the game's shipped pages (the privacy policy): share/toon-merge above the
// program where it is installed, beside it in the build; "" when there is none.
std::string shipped_pages_folder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    for (const std::filesystem::path& folder :
         {program.parent_path().parent_path() / "share/toon-merge", program.parent_path() / "share/toon-merge"})
        if (std::filesystem::is_regular_file(folder / "privacy.html", ec)) return folder.string();
    return "";
}

// The log's first line: which program, when and where it plays.
std::string run_started_line(const PlayOptions& o) {
    return "toon-merge play started (process " + std::to_string(::getpid()) + "), data folder " + o.data_dir;
}

platform::sdl::RendererChoice renderer_choice(const std::string& name) {
    if (name == "software") return platform::sdl::RendererChoice::Software;
    if (name == "accelerated") return platform::sdl::RendererChoice::Accelerated;
    return platform::sdl::RendererChoice::Auto;
}

#endif

}  // namespace

int run_play(const Args& args) {
    PlayOptions o;
    cli::CommandLine line("play", "[options]");
    define(line, o);
    if (std::string error; !line.parse(args, error)) return line.help_or_refuse(error);
#ifndef TOON_HAVE_SDL
    std::fprintf(stderr, "toon-merge play: the window is not available in this build (SDL2 was not found)\n");
    return 2;
#else
    if (o.data_dir.empty()) o.data_dir = default_data_dir();
    if (o.data_dir.empty()) {
        std::fprintf(stderr, "toon-merge play: no data folder (set HOME or XDG_DATA_HOME, or give --data-dir)\n");
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.data_dir, ec);
    if (ec || !std::filesystem::is_directory(o.data_dir)) {
        std::fprintf(stderr, "toon-merge play: cannot create the data folder %s: %s\n", o.data_dir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }
    // One game per data folder: a second one would write over the first one's store and log.
    // It says so and leaves before it opens either.
    platform::FolderLock folder_lock;
    std::string lock_problem;
    switch (folder_lock.take(o.data_dir, lock_problem)) {
        case platform::FolderLock::Result::Held: break;
        case platform::FolderLock::Result::Taken: {
            const std::string text = "Toon Merge is already open, on the data folder " + o.data_dir +
                                     ". Play in that window, or close it and start the game again.";
            std::fprintf(stderr, "toon-merge play: %s\n", text.c_str());
            platform::sdl::show_message("Toon Merge", text);
            return 3;
        }
        case platform::FolderLock::Result::Failed:
            std::fprintf(stderr, "toon-merge play: %s; playing on without it\n", lock_problem.c_str());
            break;
    }

#ifdef __GLIBC__
    // Pictures and frames are large buffers: give each back to the system when it is freed,
    // rather than keeping it in the heap for later.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // The helper threads that draw pictures allocate from the one heap too, instead of each
    // from an arena of its own: what one frees, another reuses, rather than every arena
    // keeping what it once held (about 1 MiB more after ten minutes of play).
    mallopt(M_ARENA_MAX, 1);
#endif
    content::fresh_process();
    DecorMotion::still = o.reduce_motion;
    platform::Engine& e = platform::engine();
    platform::Log& log = e.log();
    log.set_terminal(o.verbose ? platform::Log::Terminal::Everything : platform::Log::Terminal::Warnings);
    const std::string log_path = o.data_dir + "/toon-merge.log";
    if (!log.start_run_file(log_path, run_started_line(o)))
        log.warn("log: cannot write " + log_path + "; only warnings are shown, on stderr");
    e.scenes().load(0);

    platform::sdl::WindowOptions window;
    window.width = o.width;
    window.height = o.height;
    window.fullscreen = o.fullscreen;
    window.renderer = renderer_choice(o.renderer);
    window.exit_after_first_frame = o.exit_after_first_frame;
    window.check_window = o.check_window;
    window.prefs_file = o.data_dir + "/prefs";
    window.addresses = {content::kGameSite, content::kGameSite, shipped_pages_folder()};
    window.window_file = o.data_dir + "/window";
    const render::Image icon = content::draw_app_icon(kWindowIconSize);
    window.icon_size = icon.w;
    window.icon_rgba = icon.rgba;
    window.started = g_process_started;

    // Sounds are made from here on, in the order the game needs them; a run that ends at its
    // first frame hears none.
    ShownGame game(o.exit_after_first_frame ? ShownGame::Sounds::None
                   : o.sound_in_slices      ? ShownGame::Sounds::InSlices
                                            : ShownGame::Sounds::OnAWorker);
    std::string last_dump;
    bool dump_failure_told = false;
    FrameTimes frame_times(g_process_started);
    const bool timing = !o.frame_times.empty();
    if (timing) {
        // Frames that put pixels are told as such.
        game.hooks().draw = [draw = game.hooks().draw, &frame_times](const platform::DrawList& list,
                                                                     const platform::Placement& where,
                                                                     const platform::PutPixels& put) {
            draw(list, where, [&](const platform::PixelBox& box, const uint8_t* rgba) {
                frame_times.drew();
                put(box, rgba);
            });
        };
    }
    if (!o.dump_ui.empty() || timing)
        game.after_frame = [&] {
            if (!o.dump_ui.empty()) dump_ui_if_changed(o.dump_ui, game.placement(), last_dump, dump_failure_told);
            if (timing) frame_times.frame_ended(e.scenes().name());
        };

    const int code = platform::sdl::run(window, game.hooks());
    if (code != 0) {
        std::fprintf(stderr, "toon-merge play: cannot open the window (see the lines above)\n");
        return code;
    }
    if (timing) {
        if (std::string problem = frame_times.write(o.frame_times); !problem.empty())
            std::fprintf(stderr, "toon-merge play: --frame-times: %s\n", problem.c_str());
    }
    if (!e.prefs().flush()) {
        log.warn("prefs: cannot write " + o.data_dir + "/prefs");
        return 1;
    }
    return 0;
#endif
}

}  // namespace app
