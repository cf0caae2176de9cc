/*
 * Joins the engine to a backend. Each run() carries one frame from the backend's input through the
 * engine to sounds, music and picture, keeping the last music list and the placement between
 * frames.
 */
#include "platform/backend.h"

#include <utility>

#include "platform/draw_list_builder.h"
#include "platform/engine.h"
#include "platform/scenes.h"
#include "platform/view.h"

namespace platform {

namespace {
// Order counts too: the same sources in another order are a change.
bool same_music(const std::vector<PlayedSound>& a, const std::vector<PlayedSound>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].source != b[i].source || a[i].clip != b[i].clip || a[i].volume != b[i].volume) return false;
    return true;
}
}  // namespace

void use_backend(Backend& backend) {
    // The handler keeps a reference, so the backend must outlive the engine's use of it.
    engine().on_open_address = [&backend](const std::string& address) { return backend.open_address(address); };
}

void FrameRunner::place(const Placement& where) {
    placement_ = where;
    Screen& screen = engine().view().screen();
    screen.width = where.game.w;
    screen.height = where.game.h;
}

bool FrameRunner::run(double dt) {
    Engine& e = engine();
    // A scene asked for before the first frame is there in it, built at the placed size,
    // rather than loaded at the end of an empty first frame.
    if (std::exchange(first_frame_, false)) e.scenes().load_pending();
    e.frame(dt, backend_.gather_input());
    // Checked before sounds and drawing, so the frame in which the game quits is neither heard nor
    // shown.
    if (e.quit_requested()) {
        backend_.quit();
        return false;
    }
    for (const PlayedSound& sound : e.audio().take_played()) backend_.play_clip(sound);
    std::vector<PlayedSound> music = e.audio().music_playing();
    if (!same_music(music, music_)) {
        music_ = std::move(music);
        backend_.set_music(music_);
    }
    build_draw_list(e, list_);
    bool put = false;
    Placement where = placement_;
    // No placement given yet: the picture is taken from this frame's list, without bars.
    // placement_ stays unset, so the fallback follows a screen that changes size.
    if (where.window_w <= 0) where = Placement{list_.screen_w, list_.screen_h, {0, 0, list_.screen_w, list_.screen_h}};
    game_.draw(list_, where, [&](const PixelBox& box, const uint8_t* rgba) {
        backend_.put_pixels(box, rgba);
        put = true;
    });
    backend_.present();
    return put;
}

}  // namespace platform
