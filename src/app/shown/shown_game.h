// The game's side of a backend that shows it (platform/backend.h), the same on the desktop
// and in a browser: its drawing through the partial-redraw painter, and its sound clips.
#pragma once

#include <string>

#include "platform/backend.h"
#include "render/frame_painter.h"

namespace app {

class ShownGame {
public:
    ShownGame();
    ShownGame(const ShownGame&) = delete;
    ShownGame& operator=(const ShownGame&) = delete;

    // after_frame is the app's to set.
    platform::GameHooks& hooks() { return hooks_; }

private:
    render::FramePainter painter_;
    std::string drawn_scene_;
    platform::GameHooks hooks_;
};

// The game's clip as a mixer takes it: mono float at the backend's rate; none when the game
// has no such clip or it is at another rate (said in the log).
platform::Samples clip_samples(const std::string& name);

}  // namespace app
