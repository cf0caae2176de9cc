// The desktop mixer: one SDL audio device, one-shot effects and looping music mixed in the
// device's callback. The game thread changes the voices under a lock; the callback only
// reads samples and advances positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backends/sdl/sdl_backend.h"

namespace platform {
class Log;
}

namespace platform::sdl {

// A looping clip that plays now, on the audio source node `source`.
struct MusicTrack {
    std::string source, clip;
    Samples samples;
    float volume = 1;
};

class Mixer {
public:
    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    ~Mixer() { close(); }

    // Opens the default output device (mono float at kAudioRate, SDL converts). False when
    // there is none: the game then runs silent, said once in the log.
    bool open(Log& log);
    void close();
    bool is_open() const { return device_ != 0; }

    // Holds the output (a hidden window is silent) and lets it go on where it stopped.
    void hold(bool held);

    void play(const Samples& samples, float volume);
    // The music that should play now. A source keeps its place in its clip while the clip
    // stays the same (only its volume follows); a new or changed clip starts from the top;
    // sources no longer listed stop.
    void set_music(const std::vector<MusicTrack>& tracks);

    // Mixes `count` samples into out (overwriting it), clamped to -1..1. Called by the
    // device's callback; public so the mixing can be driven without a device.
    void mix(float* out, size_t count);
    size_t voice_count();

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
    uint32_t device_ = 0;
};

}  // namespace platform::sdl
