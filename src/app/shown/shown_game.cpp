#include "app/shown/shown_game.h"

#include <memory>

#include "content/sound.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "render/renderer.h"

namespace app {

ShownGame::ShownGame() {
    hooks_.draw = [this](const platform::DrawList& list, const platform::PutPixels& put) {
        // The pictures of a scene that is gone are not kept, but for those the new one shows
        // too: a game should not hold on to every background it ever showed. Nor is a picture
        // the new scene shows at another size changing size: its first frame is painted anew,
        // every picture at its own size, as a screenshot draws it.
        if (platform::engine().scenes().name() != drawn_scene_) {
            drawn_scene_ = platform::engine().scenes().name();
            render::keep_only_pictures_of(list);
            painter_ = render::FramePainter();
        }
        painter_.paint(list, [&put](const render::PixelRect& r, const uint8_t* rgba) { put({r.x, r.y, r.w, r.h}, rgba); });
    };
    hooks_.clip = clip_samples;
}

// Clips are kept for the whole process once made, so a mixer may point into them without
// owning them.
platform::Samples clip_samples(const std::string& name) {
    const content::Pcm& pcm = content::clip(name);
    if (pcm.samples.empty()) return nullptr;
    if (pcm.rate != platform::kAudioRate) {
        platform::engine().log().write("audio: clip " + name + " is not at 44100 Hz, not played");
        return nullptr;
    }
    return platform::Samples(std::shared_ptr<void>(), &pcm.samples);
}

}  // namespace app
