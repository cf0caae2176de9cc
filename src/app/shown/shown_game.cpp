#include "app/shown/shown_game.h"

#include <cstdio>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "render/renderer.h"

namespace app {

ShownGame::ShownGame(Sounds sounds) : making_(sounds) {
    sounds_begun_ = last_frame_end_ = drawing_began_ = std::chrono::steady_clock::now();
    if (making_ == Sounds::OnAWorker && !sounds_.start_worker()) making_ = Sounds::InSlices;
    if (making_ == Sounds::OnAWorker) platform::engine().log().write("audio: sounds made on a worker");
    if (making_ == Sounds::InSlices) platform::engine().log().write("audio: sounds made in slices after each frame");

    hooks_.draw = [this](const platform::DrawList& list, const platform::Placement& where,
                         const platform::PutPixels& put) {
        drawing_began_ = std::chrono::steady_clock::now();
        if (platform::engine().scenes().name() != drawn_scene_) scene_changed(list);
        else if (list.ads.showing != drawn_ad_) ad_changed(list);
        // Somewhere else in the picture, or in another picture: all of it anew.
        if (where.window_w != placed_.window_w || where.window_h != placed_.window_h ||
            where.game.x != placed_.game.x || where.game.y != placed_.game.y || where.game.w != placed_.game.w ||
            where.game.h != placed_.game.h) {
            placed_ = where;
            painter_ = render::FramePainter();
            painter_.set_picture_budget(picture_budget_);
            bars_ = render::SideBars();
        }
        painter_.paint(list, [&](const render::PixelRect& r, const uint8_t* rgba) {
            put({r.x + where.game.x, r.y + where.game.y, r.w, r.h}, rgba);
            bars_.note(where, r, rgba);
        });
        bars_.put(where, [&put](const render::PixelRect& r, const uint8_t* rgba) { put({r.x, r.y, r.w, r.h}, rgba); });
    };
    hooks_.clip = [this](const std::string& name) { return clip(name); };
    hooks_.after_frame = [this] { frame_done(); };
}

void ShownGame::set_picture_budget(std::chrono::steady_clock::duration budget) {
    picture_budget_ = budget;
    painter_.set_picture_budget(budget);
}

void ShownGame::scene_changed(const platform::DrawList& list) {
    drawn_scene_ = platform::engine().scenes().name();
    drawn_ad_ = list.ads.showing;
    // The pictures of a scene that is gone are not kept, but for those the new one shows
    // too: a game should not hold on to every background it ever showed. Nor is a picture
    // the new scene shows at another size changing size: its first frame is painted anew,
    // every picture at its own size, as a screenshot draws it.
    render::keep_only_pictures_of(list);
    painter_.start_anew();
    sounds_.scene_started(drawn_scene_);
    // What the last scene held in small pieces goes back to the system too, once the new
    // scene's first frame is shown: meanwhile its pictures are drawn into that memory, and the
    // trimming adds to the next frame, which costs little.
    frames_to_trim_ = 2;
}

void ShownGame::ad_changed(const platform::DrawList& list) {
    drawn_ad_ = list.ads.showing;
    // An advertisement over the whole screen hides the scene: while it shows, the scene's
    // pictures are let go, and its own once it closes, so that the two are never held at once.
    // Nor is a frame of before it finished (painted whole over two frames), which would draw
    // them all again at once.
    render::keep_only_pictures_of(list);
    painter_.start_anew();
}

void ShownGame::frame_done() {
#ifdef __GLIBC__
    if (frames_to_trim_ > 0 && --frames_to_trim_ == 0) malloc_trim(0);
#endif
    const auto now = std::chrono::steady_clock::now();
    // The drawing is most of a frame.
    if (making_ == Sounds::InSlices) sounds_.make_after_frame(now - drawing_began_, now - last_frame_end_);
    if (making_ != Sounds::None && !all_made_told_ && sounds_.all_made()) {
        all_made_told_ = true;
        const double ms = std::chrono::duration<double, std::milli>(now - sounds_begun_).count();
        char line[160];
        std::snprintf(line, sizeof line,
                      "audio: every sound made in %zu blocks, %.0f ms after they were begun, %zu KiB",
                      sounds_.blocks_made(), ms, sounds_.bytes() / 1024);
        platform::engine().log().write(line);
    }
    if (after_frame) after_frame();
    last_frame_end_ = std::chrono::steady_clock::now();
}

platform::Samples ShownGame::clip(const std::string& name) const {
    std::shared_ptr<const content::Pcm> pcm = sounds_.ready(name);
    if (!pcm || pcm->samples.empty()) return nullptr;
    if (pcm->rate != platform::kAudioRate) {
        platform::engine().log().warn("audio: clip " + name + " is not at 44100 Hz, not played");
        return nullptr;
    }
    // The mixer shares the clip with the bank while it plays it.
    return platform::Samples(pcm, &pcm->samples);
}

}  // namespace app
