// The short fixed list every backend implements: headless (tests and tools, on a fixed
// clock, in backends/headless), SDL (the desktop window, backends/sdl) and web (a browser,
// backends/web). Everything else (scene tree, timers, input delivery, hit tests, the audio
// model, the store's text form) is shared code that runs the same under each of them.
//
// The engine never owns the loop: a backend runs frames from its own loop, or from the
// browser's animation callback. The backends that show the game run each frame through a
// FrameRunner (below): the backend's input, the engine's frame, the sounds, the drawing.
// A backend that cannot do something says so in one log line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/draw_list.h"
#include "platform/input.h"
#include "platform/placement.h"
#include "platform/prefs.h"

namespace platform {

class Backend {
public:
    virtual ~Backend() = default;

    // ---- every frame ----
    // Input: what happened since the previous frame, as one frame of input (InputEvents in
    // input_events.h gathers a window's or a page's events so).
    virtual InputState gather_input() = 0;
    // Picture: the frame's changed rectangles arrive one at a time, box.w x box.h RGBA pixels
    // (straight alpha, rows top to bottom) valid during the call, in the pixels of the whole
    // picture (the game's box and the bars beside it, placement.h); then present() shows them.
    // present() is called every frame: with no rectangle put, the picture is as it was.
    virtual void put_pixels(const PixelBox& box, const uint8_t* rgba) = 0;
    virtual void present() = 0;
    // Sound: a clip played once at its volume, and the looping music that plays now (the
    // whole list, handed over when it changes; a source whose clip stays the same keeps its
    // place in it, only its volume follows).
    virtual void play_clip(const PlayedSound& sound) = 0;
    virtual void set_music(const std::vector<PlayedSound>& music) = 0;

    // ---- now and then ----
    // Preferences: where this backend keeps the store's bytes, to load and persist them
    // (prefs.h parses and serialises). None: the store is kept nowhere.
    virtual std::unique_ptr<PrefsStorage> prefs_storage() = 0;
    // An address the game opens (already found openable): false when it cannot be opened.
    virtual bool open_address(const std::string& address) = 0;
    // Seconds on the backend's clock, from an origin of its own.
    virtual double now() const = 0;
    // The game has quit (its quit handlers ran and the store was written): no more frames.
    virtual void quit() = 0;
};

// Mono 16-bit samples at kAudioRate (a sample s sounds as s / kSampleFullScale, -1..1),
// shared so that a mixer can keep playing a clip while the game's own cache changes.
using Samples = std::shared_ptr<const std::vector<int16_t>>;
constexpr int kAudioRate = 44100;
constexpr float kSampleFullScale = 32767.0f;

// Takes the pixels of a rectangle of the picture (see Backend::put_pixels).
using PutPixels = std::function<void(const PixelBox& box, const uint8_t* rgba)>;

// The game's side of a backend that shows it, set by the app.
struct GameHooks {
    // Required: draws the frame of the list (list.screen_w x list.screen_h pixels) at its
    // place in the picture, and the bars beside it, and puts every rectangle that differs
    // from the picture before, in the picture's pixels; nothing when it would look the same,
    // the whole picture at first and after a change of placement.
    std::function<void(const DrawList&, const Placement& where, const PutPixels& put)> draw;
    // nullptr result: no such clip, or not made yet (a backend asks again for music it
    // could not start).
    std::function<Samples(const std::string& clip)> clip;
    std::function<void()> after_frame;  // optional, after every frame
};

// Connects the engine to a backend: addresses the game opens go to it.
void use_backend(Backend& backend);

// One frame of a backend that shows the game, the same on the desktop and in a browser:
// the backend's input, the engine's frame, then (unless the game quit in it) the clips played
// and the music when it changed, and last the drawing, its changed rectangles put and
// presented. A game that quit ends with the backend told.
class FrameRunner {
public:
    FrameRunner(Backend& backend, const GameHooks& game) : backend_(backend), game_(game) {}

    // Returns whether any rectangle was put.
    bool run(double dt);
    // Where the game's screen sits in the backend's picture; the engine's screen takes the
    // size of the game's box. Until told, the picture is the engine's screen.
    void place(const Placement& where);
    const Placement& placement() const { return placement_; }
    const DrawList& draw_list() const { return list_; }

private:
    Backend& backend_;
    const GameHooks& game_;
    DrawList list_;
    Placement placement_;
    std::vector<PlayedSound> music_;  // as last handed over
    bool first_frame_ = true;
};

}  // namespace platform
