// The game's side of a backend that shows it (platform/backend.h), the same on the desktop
// and in a browser: its drawing through the partial-redraw painter at its place in the
// picture, the bars beside it in a wide window, and its sound clips, made ahead of need by a
// sound bank (content/sound_bank.h).
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "content/sound_bank.h"
#include "platform/backend.h"
#include "render/frame_painter.h"
#include "render/side_bars.h"

namespace app {

class ShownGame {
public:
    // How the sounds are made, from now on: on a worker thread (in slices when none can
    // start), in slices after each frame where there are no threads, or not at all (a game
    // nobody hears). Music starts once its tune is made.
    enum class Sounds { OnAWorker, InSlices, None };

    explicit ShownGame(Sounds sounds = Sounds::None);
    ShownGame(const ShownGame&) = delete;
    ShownGame& operator=(const ShownGame&) = delete;

    platform::GameHooks& hooks() { return hooks_; }
    // The app's own step after every frame (the hooks' after_frame runs it).
    std::function<void()> after_frame;

    // How long a frame draws missing pictures at most before it waits for the next one (see
    // FramePainter::set_picture_budget; zero: never waits, the default), and whether the
    // screen shows the last frame, every picture of it.
    void set_picture_budget(std::chrono::steady_clock::duration budget);
    // The budget where one thread draws everything (a browser): a frame that draws pictures
    // stays near 12 ms at full speed (under the 50 ms of a long task on a CPU four times
    // slower), and near 40 ms on one (which gets more of it, see draw_missing_pictures_within).
    static constexpr std::chrono::milliseconds kOneThreadPictureBudget{10};
    bool painted_all() const { return painter_.painted_all(); }

    const content::SoundBank& sounds() const { return sounds_; }
    // Where the last frame was drawn.
    const platform::Placement& placement() const { return placed_; }

private:
    void scene_changed(const platform::DrawList& list);
    void ad_changed(const platform::DrawList& list);
    void frame_done();
    // The clip as a mixer takes it, once made: none when the game has no such clip or it is
    // at another rate (said in the log).
    platform::Samples clip(const std::string& name) const;

    render::FramePainter painter_;
    std::chrono::steady_clock::duration picture_budget_{};
    render::SideBars bars_;
    platform::Placement placed_;
    std::string drawn_scene_;
    platform::AdKind drawn_ad_ = platform::AdKind::None;  // the advertisement over the screen drawn last
    content::SoundBank sounds_;
    Sounds making_;
    int frames_to_trim_ = 0;      // frames until the heap is trimmed after a scene change
    bool all_made_told_ = false;  // the log line that says every sound was made, once
    std::chrono::steady_clock::time_point sounds_begun_, last_frame_end_, drawing_began_;
    platform::GameHooks hooks_;
};

}  // namespace app
