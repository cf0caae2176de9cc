// The sounds that play now, mixed into one buffer of samples: one-shot effects and looping
// music, as every audio backend needs them. The game's thread changes the voices under a
// lock; the output's thread (a device callback) only reads samples and moves positions on.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform {

// A looping clip that plays now, on the audio source node `source`.
struct MusicTrack {
    std::string source, clip;
    Samples samples;
    float volume = 1;
};

class Mixer {
public:
    // More voices than this and the oldest one-shots give way (a burst of merges).
    static constexpr size_t kMaxVoices = 32;

    void play(const Samples& samples, float volume);
    // The music that should play now. A source keeps its place in its clip while the clip
    // stays the same (only its volume follows); a new or changed clip starts from the top;
    // sources no longer listed stop.
    void set_music(const std::vector<MusicTrack>& tracks);
    // Mixes `count` samples into out (overwriting it), clamped to -1..1; one-shots that
    // reach their end are dropped.
    void mix(float* out, size_t count);
    size_t voice_count();
    void clear();

private:
    struct Voice {
        Samples samples;
        size_t position = 0;
        float volume = 1;
        bool loop = false;
        std::string source, clip;  // music only
    };

    std::mutex mutex_;
    std::vector<Voice> voices_;
};

}  // namespace platform
