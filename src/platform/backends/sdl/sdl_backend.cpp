#include "platform/backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/audio.h"
#include "platform/backends/posix/open_address.h"
#include "platform/backends/posix/prefs_file.h"
#include "platform/backends/posix/window_place.h"
#include "platform/backends/sdl/sdl_audio.h"
#include "platform/backends/sdl/sdl_keys.h"
#include "platform/backends/sdl/sub_buffer_presents.h"
#include "platform/backends/sdl/window_check.h"
#include "platform/backends/sdl/window_surface.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/input_events.h"
#include "platform/log.h"
#include "platform/placement.h"
#include "platform/prefs.h"
#include "platform/view.h"

namespace platform::sdl {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLongestFrame = 0.1;  // seconds; a longer gap (a stall, a drag of the window) counts as this
constexpr int kHiddenWaitMs = 250;     // while hidden: how long one wait for events may last
constexpr int kFallbackRefreshHz = 60;

std::string sdl_error(const std::string& what) { return what + ": " + SDL_GetError(); }

// ---------------------------------------------------------------- renderer choice

// A machine without a GPU has no render node; OpenGL there can only be drawn in software.
bool has_gpu_device() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

bool is_software_rasteriser(const std::string& gl_renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (gl_renderer.find(name) != std::string::npos) return true;
    return false;
}

// The OpenGL renderer string of an OpenGL-based SDL renderer ("" for any other kind).
std::string gl_renderer_of(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = get_string ? get_string(kGlRenderer) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Whether the window is to be drawn by OpenGL, as far as that is known before it opens; says
// in the log why not. Drawn in software, the frame goes straight into the window's surface
// (window_surface.h) without any SDL renderer.
bool wants_opengl(RendererChoice choice, Log& log) {
    if (choice == RendererChoice::Software) {
        log.write("window: software renderer (asked for)");
        return false;
    }
    if (choice == RendererChoice::Auto && !has_gpu_device()) {
        log.write("window: software renderer (no GPU device)");
        return false;
    }
    return true;
}

// Creates the accelerated renderer for a window made with SDL_WINDOW_OPENGL (so that SDL
// need not make the window anew for it) and says in the log which one it is. Null where
// there is none, or where the choice is left to the game and OpenGL is drawn in software:
// the window is then drawn in software.
SDL_Renderer* create_renderer(SDL_Window* window, RendererChoice choice, Log& log) {
    // Where OpenGL is drawn in software (Mesa's llvmpipe), every draw wakes a rasterising
    // thread per core; when presents copy only what changed (OpenGL through GLX, see
    // SubBufferPresents) the window's draws are a few small rectangles, cheaper on this thread
    // alone. Read as the renderer starts, and not handed on to programs the game opens; unless
    // the player's environment says otherwise. A GPU's driver ignores it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool through_glx =
        driver && std::strcmp(driver, "x11") == 0 && !SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE);
    const bool set_threads = through_glx && std::getenv("LP_NUM_THREADS") == nullptr;
    if (set_threads) setenv("LP_NUM_THREADS", "0", 1);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (set_threads) unsetenv("LP_NUM_THREADS");
    if (!r) {
        if (choice != RendererChoice::Accelerated)
            log.warn(sdl_error("window: no accelerated renderer, using the software one"));
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    const std::string gl = gl_renderer_of(r);
    if (choice == RendererChoice::Auto && is_software_rasteriser(gl)) {
        SDL_DestroyRenderer(r);
        log.write("window: software renderer (OpenGL is drawn in software here: " + gl + ")");
        return nullptr;
    }
    log.write(std::string("window: accelerated renderer ") + info.name + (gl.empty() ? "" : " (" + gl + ")"));
    return r;
}

// ---------------------------------------------------------------- changed rectangles

bool touch(const PixelBox& a, const PixelBox& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

PixelBox join(const PixelBox& a, const PixelBox& b) {
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

long area(const PixelBox& b) { return static_cast<long>(b.w) * b.h; }

// Joins rectangles that overlap or touch wherever the join covers no more pixels than the
// two did (a rectangle's bands, repaints of the same place), so that few copies are made.
void join_touching(std::vector<PixelBox>& boxes) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const PixelBox both = join(boxes[i], boxes[j]);
                if (!touch(boxes[i], boxes[j]) || area(both) > area(boxes[i]) + area(boxes[j])) continue;
                boxes[i] = both;
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
                --j;
            }
    }
}

// ---------------------------------------------------------------- the window

class Window : public Backend {
public:
    Window(const WindowOptions& options, const GameHooks& hooks) : options_(options), hooks_(hooks) {}
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() override;

    bool open();
    void run();

    // ---- the backend ----
    InputState gather_input() override { return input_.take_frame(); }
    void put_pixels(const PixelBox& box, const uint8_t* rgba) override;
    void present() override;
    void play_clip(const PlayedSound& sound) override;
    void set_music(const std::vector<PlayedSound>& music) override;
    std::unique_ptr<PrefsStorage> prefs_storage() override;
    bool open_address(const std::string& address) override;
    double now() const override;
    void quit() override { mixer_.hold(true); }  // silent at once; the loop ends with the engine's quit

private:
    // Starts drawing the first frame for a window of w x h.
    void start_first_frame(int w, int h);
    // Where the window opens, once SDL knows the displays.
    WindowRect opening_rect(bool& maximised) const;
    void set_icon();
    // The window's place and size while it is neither maximised nor full screen.
    void note_normal_rect();
    void remember_window();
    void finish_first_frame();
    void handle(const SDL_Event& e);
    void handle_window_event(const SDL_WindowEvent& e);
    void set_paused(bool paused);
    void update_screen_size();
    // A window point, and a finger's place in the window (0 to 1), in the game's pixels.
    Vec2 to_pixels(int x, int y) const;
    Vec2 finger_to_pixels(float x, float y) const;
    // The music as last handed over, to the mixer once it is open.
    void hand_music_to_mixer();
    bool make_texture(int w, int h, Log& log);
    // Presents by copying parts of the back buffer where OpenGL is drawn in software.
    void start_sub_buffer_presents(Log& log);
    // Where the frame goes, for a picture of w x h: the renderer's texture, or the window's
    // surface. False when there is none of that size.
    bool make_target(int w, int h, Log& log);
    bool has_target() const { return renderer_ ? texture_ != nullptr : surface_.w() > 0; }
    // Shows what changed_ names (or all of the picture, when the window needs it).
    void show();
    void log_since_start(const char* what);
    // Handles events as they arrive until `deadline`.
    void wait_events(Clock::time_point deadline);

    WindowOptions options_;
    GameHooks hooks_;
    FrameRunner runner_{*this, hooks_};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;  // none when drawn in software: the frame goes into surface_
    WindowSurface surface_;
    SDL_Texture* texture_ = nullptr;
    SubBufferPresents sub_buffer_;
    std::unique_ptr<WindowCheck> check_;  // with options_.check_window
    int texture_w_ = 0, texture_h_ = 0;
    int pixel_w_ = 0, pixel_h_ = 0;  // drawable size: the texture's, the game's box and the bars
    Mixer mixer_;
    InputEvents input_;
    SdlGamepads gamepads_;
    bool exposed_ = false;
    bool minimised_ = false, hidden_ = false, focused_ = true, paused_ = false;
    bool presented_once_ = false;
    // The game's first frame, drawn on another thread while SDL opens the window (each
    // takes about as long as the other), for a screen of the asked size.
    std::thread first_frame_thread_;
    bool drawing_first_frame_ = false;  // its rectangles go to first_frame_
    std::vector<uint8_t> first_frame_;  // first_frame_w_ x first_frame_h_ RGBA, until shown
    std::vector<PixelBox> first_frame_changed_;
    int first_frame_w_ = 0, first_frame_h_ = 0;
    std::vector<PixelBox> changed_;  // of the frame to present
    uint64_t frames_run_ = 0, frames_drawn_ = 0;
    // What the presents cost, for the log line at the end.
    uint64_t presents_ = 0, bytes_uploaded_ = 0, bytes_drawn_ = 0;
    double present_seconds_ = 0;
    bool screensaver_allowed_ = false;
    std::optional<RememberedWindow> remembered_;  // as read at start
    WindowRect normal_{};                         // as the window is to be remembered
    bool have_normal_ = false;
    std::vector<PlayedSound> music_;
    bool music_waiting_ = false;  // a tune of music_ was not made yet: asked for every frame
    double frame_seconds_ = 1.0 / kFallbackRefreshHz;
};

Window::~Window() {
    finish_first_frame();
    mixer_.close();
    gamepads_.close();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void Window::log_since_start(const char* what) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - options_.started).count();
    char line[128];
    std::snprintf(line, sizeof line, "%s %.1f ms", what, ms);
    engine().log().write(line);
}

std::unique_ptr<PrefsStorage> Window::prefs_storage() {
    return options_.prefs_file.empty() ? nullptr : prefs_file(options_.prefs_file);
}

bool Window::open_address(const std::string& address) {
    return open_address_outside(address, &engine().log(), options_.addresses);
}

double Window::now() const { return std::chrono::duration<double>(Clock::now() - options_.started).count(); }

void Window::start_first_frame(int w, int h) {
    first_frame_w_ = w;
    first_frame_h_ = h;
    runner_.place(place_game(first_frame_w_, first_frame_h_));
    drawing_first_frame_ = true;
    try {
        first_frame_thread_ = std::thread([this] { runner_.run(0); });
    } catch (const std::system_error&) {
        drawing_first_frame_ = false;
        first_frame_w_ = first_frame_h_ = 0;  // drawn by the loop instead
    }
}

void Window::finish_first_frame() {
    if (first_frame_thread_.joinable()) first_frame_thread_.join();
    drawing_first_frame_ = false;
}

void Window::put_pixels(const PixelBox& b, const uint8_t* rgba) {
    if (drawing_first_frame_) {
        // There is no texture yet: the pixels wait in a picture of their own.
        if (first_frame_.empty()) first_frame_.assign(static_cast<size_t>(first_frame_w_) * first_frame_h_ * 4, 0);
        if (b.x < 0 || b.y < 0 || b.x + b.w > first_frame_w_ || b.y + b.h > first_frame_h_) return;
        for (int y = 0; y < b.h; ++y)
            std::memcpy(&first_frame_[(static_cast<size_t>(b.y + y) * first_frame_w_ + b.x) * 4],
                        rgba + static_cast<size_t>(y) * b.w * 4, static_cast<size_t>(b.w) * 4);
        first_frame_changed_.push_back(b);
        return;
    }
    if (!has_target()) return;
    if (renderer_) {
        const SDL_Rect r{b.x, b.y, b.w, b.h};
        SDL_UpdateTexture(texture_, &r, rgba, b.w * 4);
    } else {
        surface_.put(b, rgba);
    }
    bytes_uploaded_ += static_cast<uint64_t>(b.w) * b.h * 4;
    if (check_) check_->put(b, rgba, b.w);
    changed_.push_back(b);
}

// The first frame is shown by run() once the window is open.
void Window::present() {
    if (!drawing_first_frame_) show();
}

void Window::play_clip(const PlayedSound& sound) {
    if (mixer_.is_open() && hooks_.clip) mixer_.play(hooks_.clip(sound.clip), sound.volume);
}

void Window::set_music(const std::vector<PlayedSound>& music) {
    music_ = music;
    hand_music_to_mixer();
}

void Window::hand_music_to_mixer() {
    music_waiting_ = false;
    if (!mixer_.is_open() || !hooks_.clip) return;
    std::vector<MusicTrack> tracks;
    for (const PlayedSound& m : music_) {
        tracks.push_back(MusicTrack{m.source, m.clip, hooks_.clip(m.clip), m.volume});
        if (!tracks.back().samples) music_waiting_ = true;
    }
    mixer_.set_music(tracks);
}

bool Window::open() {
    Engine& eng = engine();
    eng.prefs().attach(prefs_storage(), &eng.log());
    use_backend(*this);
    // Until the first frame is drawn, the engine belongs to the thread drawing it: what the
    // window has to say waits in a log of its own.
    Log held;
    held.set_capture(true);
    auto pass_on = [&] {
        finish_first_frame();
        held.hand_captured_to(engine().log());
    };
    // A size known before SDL starts: the first frame is drawn while SDL starts too. A
    // full-screen or maximised window's size is known only once it is open.
    if (!options_.window_file.empty()) remembered_ = read_window_file(options_.window_file);
    const bool size_asked = options_.width > 0 && options_.height > 0;
    if (!options_.fullscreen && size_asked) start_first_frame(options_.width, options_.height);
    else if (!options_.fullscreen && remembered_ && !remembered_->maximised)
        start_first_frame(remembered_->rect.w, remembered_->rect.h);
    // The game reads the mouse and fingers itself: no mouse made from touches or the reverse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Otherwise SDL backs a software renderer's window with an OpenGL test context on Linux,
    // which loads the software OpenGL driver the choice of renderer means to avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        held.warn(sdl_error("window: SDL video cannot start"));
        pass_on();
        return false;
    }
    // Without a display SDL falls back to drawing nowhere; a window nobody sees is no game,
    // unless SDL_VIDEODRIVER asked for exactly that.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        held.warn("window: no display to open a window on (SDL found only its '" + driver + "' video driver)");
        pass_on();
        return false;
    }
    bool maximised = false;
    const WindowRect at = opening_rect(maximised);
    if (!options_.fullscreen && !maximised && first_frame_w_ == 0) start_first_frame(at.w, at.h);
    // The window is made once, with the flags of the renderer that draws it, and shown once
    // that renderer is there: where OpenGL cannot be had, the window made for it is made
    // again for the software renderer before anyone saw it.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (maximised) flags |= SDL_WINDOW_MAXIMIZED;
    const bool opengl = wants_opengl(options_.renderer, held);
    window_ =
        SDL_CreateWindow(options_.title.c_str(), at.x, at.y, at.w, at.h, flags | (opengl ? SDL_WINDOW_OPENGL : 0));
    if (window_ && opengl) {
        renderer_ = create_renderer(window_, options_.renderer, held);
        if (!renderer_ && options_.renderer == RendererChoice::Accelerated) {
            held.warn(sdl_error("window: cannot create a renderer"));
            pass_on();
            return false;
        }
        if (!renderer_) {
            SDL_DestroyWindow(window_);
            window_ = SDL_CreateWindow(options_.title.c_str(), at.x, at.y, at.w, at.h, flags);
        }
    }
    if (!window_) {
        held.warn(sdl_error("window: cannot open a window"));
        pass_on();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWindowW, kMinWindowH);
    set_icon();
    note_normal_rect();
    bool renewed = false;
    if (!renderer_ && !surface_.attach(window_, renewed)) {
        held.warn(sdl_error("window: no surface to draw into"));
        pass_on();
        return false;
    }
    if (!renderer_) held.write("window: the frame goes straight into the window's surface");
    held.write("window: video driver " + driver);
    start_sub_buffer_presents(held);
    if (options_.check_window) check_ = std::make_unique<WindowCheck>();
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        frame_seconds_ = 1.0 / mode.refresh_rate;
    // While the first frame is still being drawn: its texture, and the window's memory
    // touched once.
    if (first_frame_w_ > 0 && make_target(first_frame_w_, first_frame_h_, held)) {
        if (renderer_) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        } else {
            surface_.fill_black();
        }
    }
    // Shown once its first frame is drawn, which the first present then puts on screen: no
    // empty window in between.
    pass_on();
    SDL_ShowWindow(window_);
    update_screen_size();
    gamepads_.start();
    return true;
}

WindowRect Window::opening_rect(bool& maximised) const {
    std::vector<WindowRect> usable;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) usable.push_back({r.x, r.y, r.w, r.h});
    }
    maximised = false;
    constexpr int kCentred = SDL_WINDOWPOS_CENTERED;
    if (options_.width > 0 && options_.height > 0) return {kCentred, kCentred, options_.width, options_.height};
    if (remembered_ && still_fits(remembered_->rect, usable)) {
        maximised = remembered_->maximised;
        return fitted_to_display(remembered_->rect, usable);
    }
    if (usable.empty()) return {kCentred, kCentred, 540, 960};
    return first_window(usable.front());
}

void Window::set_icon() {
    const int size = options_.icon_size;
    if (size <= 0 || options_.icon_rgba.size() != static_cast<size_t>(size) * size * 4) return;
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(options_.icon_rgba.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void Window::note_normal_rect() {
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowPosition(window_, &normal_.x, &normal_.y);
    SDL_GetWindowSize(window_, &normal_.w, &normal_.h);
    have_normal_ = normal_.w > 0 && normal_.h > 0;
}

void Window::remember_window() {
    if (options_.window_file.empty() || !have_normal_ || options_.fullscreen) return;
    RememberedWindow left{normal_, (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0};
    if (const std::string problem = write_window_file(options_.window_file, left); !problem.empty())
        engine().log().warn("window: cannot remember the window's place: " + problem);
}

void Window::update_screen_size() {
    int w = 0, h = 0;
    bool renewed = false;
    if (!renderer_ && surface_.attach(window_, renewed)) {
        w = surface_.w();
        h = surface_.h();
        if (renewed) exposed_ = true;
    }
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) w = h = 0;
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    pixel_w_ = std::max(1, w);
    pixel_h_ = std::max(1, h);
    runner_.place(place_game(pixel_w_, pixel_h_));
}

Vec2 Window::to_pixels(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = ww > 0 ? static_cast<float>(pixel_w_) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(pixel_h_) / static_cast<float>(wh) : 1.0f;
    return window_to_game(runner_.placement(), {static_cast<float>(x) * sx, static_cast<float>(y) * sy});
}

Vec2 Window::finger_to_pixels(float x, float y) const {
    return window_to_game(runner_.placement(), {x * static_cast<float>(pixel_w_), y * static_cast<float>(pixel_h_)});
}

void Window::set_paused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    engine().pause(paused);
}

void Window::handle_window_event(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            exposed_ = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            exposed_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED: exposed_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            update_screen_size();
            note_normal_rect();
            exposed_ = true;
            break;
        case SDL_WINDOWEVENT_MOVED: note_normal_rect(); break;
        case SDL_WINDOWEVENT_LEAVE: input_.pointer_left(); break;
        default: break;
    }
    set_paused(!focused_ || minimised_ || hidden_);
}

void Window::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: engine().quit(); break;
        case SDL_WINDOWEVENT: handle_window_event(e.window); break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) input_.mouse_move(to_pixels(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) input_.mouse_down(to_pixels(e.button.x, e.button.y));
            else input_.mouse_up(to_pixels(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 at = finger_to_pixels(e.tfinger.x, e.tfinger.y);
            const int id = static_cast<int>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) input_.finger_down(id, at);
            else if (e.type == SDL_FINGERUP) input_.finger_up(id, at);
            else input_.finger_move(id, at);
            break;
        }
        case SDL_KEYDOWN:
            if (const int code = key_code(e.key)) input_.key_down(code);
            break;
        default: gamepads_.handle(e, input_); break;
    }
}

void Window::wait_events(Clock::time_point deadline) {
    SDL_Event e;
    while (true) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        if (!SDL_WaitEventTimeout(&e, static_cast<int>(left))) break;
        handle(e);
        while (SDL_PollEvent(&e)) handle(e);
        if (engine().quit_requested()) break;
    }
    while (SDL_PollEvent(&e)) handle(e);
}

bool Window::make_texture(int w, int h, Log& log) {
    if (texture_ && texture_w_ == w && texture_h_ == h) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_w_ = texture_h_ = 0;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) {
        log.warn(sdl_error("window: cannot create the frame texture"));
        return false;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    texture_w_ = w;
    texture_h_ = h;
    if (check_) check_->start_frame(w, h);
    exposed_ = true;  // all of it goes to the window
    return true;
}

void Window::start_sub_buffer_presents(Log& log) {
    // With a GPU a whole-window copy costs next to nothing, and a swap keeps to the display's
    // refresh; drawn in software, a swap costs the whole window and there is no refresh to
    // keep to (the loop keeps to the rate itself).
    if (!renderer_ || !is_software_rasteriser(gl_renderer_of(renderer_)) || !sub_buffer_.start()) return;
    log.write("window: presents copy only what changed to the window (GLX_MESA_copy_sub_buffer)");
}

bool Window::make_target(int w, int h, Log& log) {
    if (renderer_) return make_texture(w, h, log);
    bool renewed = false;
    if (!surface_.attach(window_, renewed)) {
        if (renewed) log.warn(sdl_error("window: no surface to draw into"));
        return false;
    }
    if (renewed) exposed_ = true;
    if (check_ && !check_->sized(surface_.w(), surface_.h())) check_->start_frame(surface_.w(), surface_.h());
    return surface_.w() == w && surface_.h() == h;
}

void Window::show() {
    if (!has_target() || (changed_.empty() && !exposed_)) {
        changed_.clear();
        return;
    }
    if (!changed_.empty()) ++frames_drawn_;
    const auto started = Clock::now();
    const PixelBox whole{0, 0, pixel_w_, pixel_h_};
    if (!renderer_) {
        // The window's surface keeps what it showed: only the changed rectangles go out.
        if (exposed_) changed_.assign(1, whole);
        for (const PixelBox& b : changed_) bytes_drawn_ += static_cast<uint64_t>(area(b)) * 4;
        surface_.present(window_, changed_, exposed_);
    } else {
        // Presents by copying parts keep the back buffer: only the changed rectangles need
        // drawing. A swap leaves the back buffer undefined: all of the texture is drawn again.
        if (exposed_ || !sub_buffer_.started() || texture_w_ != pixel_w_ || texture_h_ != pixel_h_) {
            // OpenGL's buffers follow a resized window only at a swap: swap first (showing the
            // frame before, which the back buffer holds), then draw all of the frame anew.
            if (sub_buffer_.started()) SDL_RenderPresent(renderer_);
            // The texture stretched over all of the window: no clearing first.
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            bytes_drawn_ += static_cast<uint64_t>(area(whole)) * 4;
            changed_.assign(1, whole);
        } else {
            join_touching(changed_);
            for (const PixelBox& b : changed_) {
                const SDL_Rect r{b.x, b.y, b.w, b.h};
                SDL_RenderCopy(renderer_, texture_, &r, &r);
                bytes_drawn_ += static_cast<uint64_t>(area(b)) * 4;
            }
        }
        if (sub_buffer_.started()) {
            SDL_RenderFlush(renderer_);
            if (!sub_buffer_.copy(changed_, pixel_h_)) SDL_RenderPresent(renderer_);
        } else {
            SDL_RenderPresent(renderer_);
        }
    }
    exposed_ = false;
    changed_.clear();
    ++presents_;
    present_seconds_ += std::chrono::duration<double>(Clock::now() - started).count();
    if (check_) check_->after_present(window_);
    if (!presented_once_) {
        presented_once_ = true;
        log_since_start("window: first frame presented after");
        // Sound starts once the window shows something: opening the device can take a
        // tenth of a second where there is none.
        if (!options_.exit_after_first_frame && mixer_.open(engine().log())) hand_music_to_mixer();
    }
}

void Window::run() {
    Engine& eng = engine();
    auto last = Clock::now();
    // The first frame drawn while the window opened, unless the window came out another size.
    if (first_frame_w_ > 0 && pixel_w_ == first_frame_w_ && pixel_h_ == first_frame_h_ && !eng.quit_requested() &&
        make_target(first_frame_w_, first_frame_h_, eng.log())) {
        ++frames_run_;
        if (!first_frame_.empty()) put_pixels({0, 0, first_frame_w_, first_frame_h_}, first_frame_.data());
        changed_ = first_frame_changed_;
        show();
        if (options_.exit_after_first_frame && presented_once_) eng.quit();
        if (hooks_.after_frame) hooks_.after_frame();
        wait_events(last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame_seconds_)));
    }
    std::vector<uint8_t>().swap(first_frame_);
    while (!eng.quit_requested()) {
        if (minimised_ || hidden_) {
            // Nothing to show and nothing to hear: sleep until the window comes back.
            mixer_.hold(true);
            while ((minimised_ || hidden_) && !eng.quit_requested())
                wait_events(Clock::now() + std::chrono::milliseconds(kHiddenWaitMs));
            mixer_.hold(false);
            last = Clock::now();
            continue;
        }
        const auto start = Clock::now();
        const double dt = std::clamp(std::chrono::duration<double>(start - last).count(), 0.0, kLongestFrame);
        last = start;

        if (!make_target(pixel_w_, pixel_h_, eng.log())) update_screen_size();
        runner_.run(dt);
        ++frames_run_;
        if (eng.quit_requested()) break;
        if (music_waiting_) hand_music_to_mixer();
        if (options_.exit_after_first_frame && presented_once_) {
            eng.quit();
            break;
        }

        const bool keep_awake = eng.view().screen().sleep == SleepTimeout::NeverSleep;
        if (keep_awake == screensaver_allowed_) {
            screensaver_allowed_ = !keep_awake;
            if (keep_awake) SDL_DisableScreenSaver();
            else SDL_EnableScreenSaver();
        }
        if (hooks_.after_frame) hooks_.after_frame();

        const auto deadline =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame_seconds_));
        wait_events(deadline);
    }
    remember_window();
    eng.log().write("window: " + std::to_string(frames_run_) + " frames, " + std::to_string(frames_drawn_) + " drawn");
    if (presents_ > 0) {
        const double n = static_cast<double>(presents_);
        char line[192];
        std::snprintf(line, sizeof line,
                      "window: %llu presents, per present %.1f KiB uploaded, %.1f KiB copied to the window, %.2f ms",
                      static_cast<unsigned long long>(presents_), static_cast<double>(bytes_uploaded_) / 1024 / n,
                      static_cast<double>(bytes_drawn_) / 1024 / n, present_seconds_ * 1000 / n);
        eng.log().write(line);
    }
    if (check_) eng.log().write(check_->summary());
}

}  // namespace

int run(const WindowOptions& options, const GameHooks& hooks) {
    Window window(options, hooks);
    if (!window.open()) return 1;
    window.run();
    return 0;
}

}  // namespace platform::sdl
