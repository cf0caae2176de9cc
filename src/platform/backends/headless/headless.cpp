/*
 * Drives the engine by a fixed dt: the pointer and key methods fill one pending InputState, and
 * each step() hands a copy to the engine and files the sounds played. The two run methods only
 * repeat step(), so a press set before run_frames(10) reaches the first of the ten frames.
 */
#include "platform/backends/headless/headless.h"

#include <cmath>
#include <utility>

#include "platform/draw_list_builder.h"
#include "platform/engine.h"

namespace platform {

void Headless::pointer_down() {
    input_.pointer_down = true;
    input_.pointer_held = true;
    input_.pointer_present = true;
}

void Headless::pointer_up() {
    input_.pointer_up = true;
    input_.pointer_held = false;
}

InputState Headless::gather_input() {
    InputState frame = input_;
    // Cleared after the copy is taken, so a press, release or key reaches exactly one frame.
    input_.pointer_down = input_.pointer_up = false;
    input_.keys_down.clear();
    return frame;
}

double Headless::now() const { return engine().time(); }

void Headless::step() {
    engine().frame(dt_, gather_input());
    for (const PlayedSound& sound : engine().audio().take_played()) play_clip(sound);
}

void Headless::run_frames(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

void Headless::run_seconds(double seconds) {
    // The small margin keeps a clock that lands a rounding error short of the end from running one
    // frame more.
    double end = engine().time() + seconds - Clock::kEpsilon;
    while (engine().time() < end && !engine().quit_requested()) step();
}

const DrawList& Headless::draw_list() {
    build_draw_list(engine(), list_);
    return list_;
}

std::vector<PlayedSound> Headless::take_sounds() {
    // Sounds not yet collected by a step() are picked up first; the exchange then leaves sounds_
    // empty for the next call.
    for (const PlayedSound& sound : engine().audio().take_played()) play_clip(sound);
    return std::exchange(sounds_, {});
}

void Headless::keep_sounds(bool keep) {
    keep_sounds_ = keep;
    if (!keep) sounds_.clear();
}

}  // namespace platform
