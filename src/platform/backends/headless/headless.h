// Headless backend: runs the engine on a fixed clock with input given by code. Tests, the
// simulator and the bot drive the game through it; the draw list of the last frame and
// every played sound stay readable (a run that never reads them, like the bot's, keeps none).
// It shows nothing, keeps the store nowhere (a tool that wants a file attaches one) and opens
// no address (the engine lists the ones asked for).
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/draw_list.h"
#include "platform/input.h"

namespace platform {

class Headless : public Backend {
public:
    explicit Headless(double dt = 1.0 / 60.0) : dt_(dt) {}

    double dt() const { return dt_; }
    void set_dt(double dt) { dt_ = dt; }

    // Input for the next frame. The pointer position and the held state carry over;
    // presses, releases and keys last one frame.
    void pointer_to(Vec2 pixel) {
        input_.pointer = pixel;
        input_.pointer_present = true;
    }
    void pointer_away() { input_.pointer_present = false; }
    void pointer_down();
    void pointer_up();
    void key(int code) { input_.keys_down.push_back(code); }
    Vec2 pointer() const { return input_.pointer; }

    void step();  // one frame
    void run_frames(int frames);
    void run_seconds(double seconds);  // whole frames until that much time has passed

    const DrawList& draw_list();  // of the current state
    // Every sound played since the previous call.
    std::vector<PlayedSound> take_sounds();
    // Whether the sounds played are kept for take_sounds() (they are unless told otherwise).
    void keep_sounds(bool keep);

    // ---- the backend ----
    InputState gather_input() override;
    void put_pixels(const PixelBox&, const uint8_t*) override {}
    void present() override {}
    void play_clip(const PlayedSound& sound) override {
        if (keep_sounds_) sounds_.push_back(sound);
    }
    void set_music(const std::vector<PlayedSound>&) override {}
    std::unique_ptr<PrefsStorage> prefs_storage() override { return nullptr; }
    bool open_address(const std::string&) override { return false; }
    double now() const override;  // the fixed clock's game time
    void quit() override {}

private:
    double dt_;
    InputState input_;
    DrawList list_;
    std::vector<PlayedSound> sounds_;
    bool keep_sounds_ = true;
};

}  // namespace platform
