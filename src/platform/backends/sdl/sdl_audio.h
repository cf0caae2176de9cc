// The desktop's sound output: one SDL audio device that plays the platform's mix
// (platform/mixer.h) from its callback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/mixer.h"

namespace platform {
class Log;
}

namespace platform::sdl {

using MusicTrack = platform::MusicTrack;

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

    void play(const Samples& samples, float volume) { mix_.play(samples, volume); }
    void set_music(const std::vector<MusicTrack>& tracks) { mix_.set_music(tracks); }
    // Called by the device's callback.
    void mix(float* out, size_t count) { mix_.mix(out, count); }
    size_t voice_count() { return mix_.voice_count(); }

private:
    platform::Mixer mix_;
    uint32_t device_ = 0;
};

}  // namespace platform::sdl
