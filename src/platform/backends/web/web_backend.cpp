#include "platform/backends/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>

#include "platform/backends/web/local_storage.h"
#include "platform/engine.h"
#include "platform/input_events.h"
#include "platform/log.h"
#include "platform/placement.h"
#include "platform/services.h"
#include "platform/view.h"

namespace platform::web {

namespace {

constexpr const char* kStoreKey = "toon-merge.prefs";
constexpr double kLongestFrame = 0.1;  // seconds; a longer gap (a hidden tab) counts as this
constexpr size_t kMostPlayedKept = 1000;

// ---- the page's side (web/page.js): its JavaScript kept as written, clang-format would
// split its operators ----
// clang-format off
EM_JS(void, js_put_pixels, (int x, int y, int w, int h, const uint8_t* rgba), {
    Module.page.putPixels(x, y, w, h, HEAPU8.subarray(rgba, rgba + w * h * 4));
});
EM_JS(void, js_present, (int rectangles), { Module.page.present(rectangles); });
EM_JS(int, js_has_clip, (const char* clip), { return Module.page.hasClip(UTF8ToString(clip)) ? 1 : 0; });
EM_JS(void, js_add_clip, (const char* clip, const int16_t* samples, int count, int rate, float full_scale), {
    Module.page.addClip(UTF8ToString(clip), HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate, full_scale);
});
EM_JS(void, js_play_clip, (const char* clip, float volume), { Module.page.playClip(UTF8ToString(clip), volume); });
EM_JS(void, js_music_begin, (), { Module.page.musicBegin(); });
EM_JS(void, js_music_track, (const char* source, const char* clip, float volume), {
    Module.page.musicTrack(UTF8ToString(source), UTF8ToString(clip), volume);
});
EM_JS(void, js_music_end, (), { Module.page.musicEnd(); });
EM_JS(void, js_open_tab, (const char* address), { Module.page.openTab(UTF8ToString(address)); });
EM_JS(void, js_quit, (), { Module.page.quit(); });
// clang-format on

class Page : public Backend {
public:
    Page(const GameHooks& hooks, std::string own_site)
        : hooks_(hooks), runner_(*this, hooks_), own_site_(std::move(own_site)) {}

    InputState gather_input() override { return events.take_frame(); }

    void put_pixels(const PixelBox& b, const uint8_t* rgba) override {
        js_put_pixels(b.x, b.y, b.w, b.h, rgba);
        ++rectangles_;
    }

    void present() override {
        js_present(rectangles_);
        rectangles_ = 0;
    }

    void play_clip(const PlayedSound& sound) override {
        played_.push_back(sound.clip);
        if (played_.size() > kMostPlayedKept) played_.pop_front();
        if (audio_unlocked_ && sound.volume > 0 && upload(sound.clip)) js_play_clip(sound.clip.c_str(), sound.volume);
    }

    // Handed to the page at the start of the next callback (see frame()).
    void set_music(const std::vector<PlayedSound>& music) override {
        music_ = music;
        music_waiting_ = true;
    }

    std::unique_ptr<PrefsStorage> prefs_storage() override { return local_storage(kStoreKey); }

    bool open_address(const std::string& address) override {
        // A browser has no app store: the store page's address opens the game's web page,
        // as on the desktop.
        if (is_openable_address(address) && !is_web_address(address)) {
            js_open_tab(own_site_.c_str());
            engine().log().write("services: opened " + own_site_ + " in a new tab for " + printable_address(address));
            return true;
        }
        if (!is_web_address(address)) {
            engine().log().write("services: a browser opens only http and https addresses, not " +
                                 printable_address(address));
            return false;
        }
        // The page is a copy of the game's site: its own pages open from beside it.
        const std::string page = page_of_site(address, own_site_);
        js_open_tab(page.empty() ? address.c_str() : page.c_str());
        engine().log().write("services: opened " + address + " in a new tab" + (page.empty() ? "" : " as " + page));
        return true;
    }

    double now() const override { return emscripten_get_now() / 1000.0; }

    void quit() override {
        quit_ = true;
        js_quit();
    }

    // ---- what the page tells ----
    bool frame(double dt) {
        if (quit_ || engine().quit_requested()) return false;
        if (audio_unlocked_ && music_waiting_) hand_music();
        runner_.run(std::clamp(dt, 0.0, kLongestFrame));
        if (hooks_.after_frame) hooks_.after_frame();
        return !quit_;
    }
    void audio_unlocked() { audio_unlocked_ = true; }
    // The canvas is w x h pixels: a wide one shows the game in a strip with bars beside it.
    void place(int w, int h) { runner_.place(place_game(std::max(1, w), std::max(1, h))); }
    const Placement& placement() const { return runner_.placement(); }
    std::vector<std::string> take_played() {
        std::vector<std::string> out(played_.begin(), played_.end());
        played_.clear();
        return out;
    }

    InputEvents events;

private:
    // Hands the clip's samples to the page once; false when the game has no such clip.
    bool upload(const std::string& clip) {
        if (js_has_clip(clip.c_str())) return true;
        const Samples samples = hooks_.clip ? hooks_.clip(clip) : nullptr;
        if (!samples || samples->empty()) return false;
        js_add_clip(clip.c_str(), samples->data(), static_cast<int>(samples->size()), kAudioRate, kSampleFullScale);
        return true;
    }
    // The music whose tunes are made; the rest waits for the next callbacks.
    void hand_music() {
        music_waiting_ = false;
        js_music_begin();
        for (const PlayedSound& m : music_) {
            if (upload(m.clip)) js_music_track(m.source.c_str(), m.clip.c_str(), m.volume);
            else music_waiting_ = true;
        }
        js_music_end();
    }

    GameHooks hooks_;
    FrameRunner runner_;
    std::string own_site_;  // the game's site, whose pages the page has beside it
    int rectangles_ = 0;
    bool audio_unlocked_ = false, quit_ = false;
    bool music_waiting_ = false;  // the music changed since it was handed to the page, or waits for a tune
    std::vector<PlayedSound> music_;
    std::deque<std::string> played_;
};

std::unique_ptr<Page> g_page;

}  // namespace

void start(const GameHooks& hooks, const std::string& own_site) {
    g_page = std::make_unique<Page>(hooks, own_site);
    Engine& e = engine();
    g_page->place(e.view().screen().width, e.view().screen().height);
    e.prefs().attach(g_page->prefs_storage(), &e.log());
    use_backend(*g_page);
}

std::vector<std::string> take_played_clips() { return g_page ? g_page->take_played() : std::vector<std::string>{}; }

}  // namespace platform::web

// ---- called by the page ----
extern "C" {

// The canvas's backing store changed size, in device pixels.
EMSCRIPTEN_KEEPALIVE void tm_resize(int width, int height) {
    if (platform::web::g_page) platform::web::g_page->place(width, height);
}

// Where the game lies in the canvas, in its pixels: "x y w h" (bars beside it when narrower).
EMSCRIPTEN_KEEPALIVE const char* tm_game_box() {
    static std::string answer;
    const platform::PixelBox g = platform::web::g_page ? platform::web::g_page->placement().game : platform::PixelBox{};
    answer = std::to_string(g.x) + " " + std::to_string(g.y) + " " + std::to_string(g.w) + " " + std::to_string(g.h);
    return answer.c_str();
}

// One frame of `dt` seconds; 0 once the game has quit (no more frames then).
EMSCRIPTEN_KEEPALIVE int tm_frame(double dt) {
    return platform::web::g_page && platform::web::g_page->frame(dt) ? 1 : 0;
}

// Canvas pixels from the top left. kind: 0 move, 1 down, 2 up.
EMSCRIPTEN_KEEPALIVE void tm_mouse(int kind, float x, float y) {
    if (!platform::web::g_page) return;
    platform::InputEvents& in = platform::web::g_page->events;
    const platform::Vec2 p = platform::window_to_game(platform::web::g_page->placement(), {x, y});
    if (kind == 0) in.mouse_move(p);
    else if (kind == 1) in.mouse_down(p);
    else in.mouse_up(p);
}

// The pointer left the canvas (a browser says so after every touch too).
EMSCRIPTEN_KEEPALIVE void tm_pointer_left() {
    if (platform::web::g_page) platform::web::g_page->events.pointer_left();
}

// kind: 0 move, 1 down, 2 up, 3 cancelled (the browser took the gesture).
EMSCRIPTEN_KEEPALIVE void tm_finger(int kind, int id, float x, float y) {
    if (!platform::web::g_page) return;
    platform::InputEvents& in = platform::web::g_page->events;
    const platform::Vec2 p = platform::window_to_game(platform::web::g_page->placement(), {x, y});
    if (kind == 0) in.finger_move(id, p);
    else if (kind == 1) in.finger_down(id, p);
    else if (kind == 2) in.finger_up(id, p);
    else in.finger_cancel(id);
}

// A key or a gamepad's button went down: the game's code (platform/keys.h).
EMSCRIPTEN_KEEPALIVE void tm_key(int code) {
    if (platform::web::g_page) platform::web::g_page->events.key_down(code);
}

EMSCRIPTEN_KEEPALIVE void tm_back() {
    if (platform::web::g_page) platform::web::g_page->events.key_down(platform::kBackKey);
}

// The page was hidden (1) or shown again (0).
EMSCRIPTEN_KEEPALIVE void tm_pause(int paused) {
    if (!platform::engine().quit_requested()) platform::engine().pause(paused != 0);
}

// The page is being left.
EMSCRIPTEN_KEEPALIVE void tm_quit() { platform::engine().quit(); }

// The first touch unlocked Web Audio.
EMSCRIPTEN_KEEPALIVE void tm_audio_unlocked() {
    if (platform::web::g_page) platform::web::g_page->audio_unlocked();
}

}  // extern "C"
