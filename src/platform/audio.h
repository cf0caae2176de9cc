// The audio model: one-shot sounds played this frame and the looping sources that play
// now. The backend mixes them; tests read them.
#pragma once

#include <string>
#include <vector>

#include "platform/node_ref.h"

namespace platform {

class SceneTree;

// A one-shot or music event for the audio backend and for tests.
struct PlayedSound {
    std::string clip;
    float volume = 1;
    std::string source;  // node name of the audio source
};

class Audio {
public:
    explicit Audio(const SceneTree& tree) : tree_(tree) {}

    // Plays `clip` once at the source's volume; nothing when the source is not active.
    void play_one_shot(NodeRef source, const std::string& clip);
    // Every one-shot played since the previous call.
    std::vector<PlayedSound> take_played();
    // Looping sources that play now (active, playing), in slot order.
    std::vector<PlayedSound> music_playing() const;

private:
    const SceneTree& tree_;
    std::vector<PlayedSound> played_;
};

}  // namespace platform
