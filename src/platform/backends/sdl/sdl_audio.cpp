/*
 * Mixes clips into the float stream that SDL asks for. play adds one-shot voices and set_music
 * keeps looping ones in step with a list, while SDL's audio thread calls mix through
 * audio_callback to add them up. Both sides share voices_, so each access holds mutex_. Without an
 * open device voices can still be added, but no callback consumes them. ALSA's own messages take a
 * side path through counters with their own mutex, and open writes them to the log.
 */
#include "platform/backends/sdl/sdl_audio.h"

#include <SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/log.h"

namespace platform::sdl {

namespace {

// About 23 ms a buffer: short enough for a click to feel immediate.
constexpr int kBufferSamples = 1024;
// More voices than this and the oldest one-shots give way (a burst of merges).
constexpr size_t kMaxVoices = 32;

// ALSA prints what it could not find (on a machine without a sound card, eight lines) on
// stderr itself. Its messages are counted instead, and the log gets one line with the last of
// them. The library SDL loads is the one loaded here, if the system has it.
std::mutex g_alsa_mutex;
int g_alsa_count = 0;
std::string g_alsa_last;

void alsa_to_log(const char* file, int line, const char* function, int, const char* format, ...) {
    char text[512];
    // The text is cut to fit the buffer, and the arguments are read before the lock is taken, so
    // the lock covers only the shared counters.
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(g_alsa_mutex);
    ++g_alsa_count;
    g_alsa_last = std::string(file ? file : "") + ":" + std::to_string(line) + " " + (function ? function : "") +
                  ": " + text;
}

void quiet_alsa() {
    static bool done = false;
    if (done) return;
    // Set before loading, so a system without the library is not asked again.
    done = true;
    // The handle is never closed, as unloading the library would lose the handler set in it.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(alsa_to_log);
}

// What ALSA said since the last call, in one line of the log.
void pass_alsa_on(Log& log) {
    std::lock_guard<std::mutex> lock(g_alsa_mutex);
    if (g_alsa_count == 0) return;
    log.write("audio: ALSA said " + std::to_string(g_alsa_count) + " thing" + (g_alsa_count > 1 ? "s" : "") +
              ", the last: " + g_alsa_last);
    g_alsa_count = 0;
}

void audio_callback(void* user, Uint8* stream, int bytes) {
    // SDL counts bytes, mix counts samples: 4096 bytes are 1024 mono floats.
    static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
}

}  // namespace

bool Mixer::open(Log& log) {
    if (device_) return true;
    quiet_alsa();
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        pass_alsa_on(log);
        log.warn(std::string("audio: no sound, SDL audio cannot start: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kBufferSamples;
    want.callback = audio_callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no changes allowed (the last 0), SDL converts for the device itself, so mix can rely on
    // mono floats at kAudioRate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    pass_alsa_on(log);
    if (!device_) {
        log.warn(std::string("audio: no sound, no output device: ") + SDL_GetError());
        return false;
    }
    log.write(std::string("audio: ") + SDL_GetCurrentAudioDriver() + ", " + std::to_string(have.freq) + " Hz");
    // SDL opens a device paused; without this the callback would not run.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Mixer::close() {
    if (!device_) return;
    // Must come before the lock: a running callback needs mutex_ in mix, so waiting for it with
    // the mutex held would deadlock.
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.clear();
}

void Mixer::hold(bool held) {
    // A paused device asks for no samples, so the voices keep their positions and go on from there
    // when released.
    if (device_) SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

void Mixer::play(const Samples& samples, float volume) {
    if (!samples || samples->empty() || volume <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (voices_.size() >= kMaxVoices) {
        // Voices are appended and erasing keeps their order, so the first one that does not loop
        // is the oldest. If all of them are music, the new clip is dropped.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        if (oldest == voices_.end()) return;
        voices_.erase(oldest);
    }
    voices_.push_back(Voice{samples, 0, volume, false, {}, {}});
}

void Mixer::set_music(const std::vector<MusicTrack>& tracks) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Music stays only if both its source and its clip are still listed. A source with a new clip
    // loses its old voice here and starts the new one from the beginning below; one-shots are
    // untouched.
    std::erase_if(voices_, [&](const Voice& v) {
        if (!v.loop) return false;
        return std::none_of(tracks.begin(), tracks.end(),
                            [&](const MusicTrack& t) { return t.source == v.source && t.clip == v.clip; });
    });
    for (const MusicTrack& t : tracks) {
        // A track whose samples are not ready is skipped; it starts when a later call brings them.
        if (!t.samples || t.samples->empty()) continue;
        auto playing = std::find_if(voices_.begin(), voices_.end(),
                                    [&](const Voice& v) { return v.loop && v.source == t.source && v.clip == t.clip; });
        if (playing != voices_.end()) {
            // Only the volume changes, so the music goes on from its position without a jump.
            playing->volume = t.volume;
        } else {
            voices_.push_back(Voice{t.samples, 0, t.volume, true, t.source, t.clip});
        }
    }
}

void Mixer::mix(float* out, size_t count) {
    std::fill(out, out + count, 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_) {
        const std::vector<int16_t>& s = *v.samples;
        // Scales to -1..1 and applies the volume in one step: the sample 32767 at volume 0.5
        // becomes 0.5.
        const float gain = v.volume / kSampleFullScale;
        size_t i = 0;
        // Copies in runs up to the end of the clip or the buffer. A looping clip of 300 samples
        // fills 1024 as 300, 300, 300 and 124, leaving position at 124 for the next buffer; a
        // one-shot stops at its end and the rest stays silent.
        while (i < count && v.position < s.size()) {
            const size_t n = std::min(count - i, s.size() - v.position);
            const int16_t* from = s.data() + v.position;
            for (size_t k = 0; k < n; ++k) out[i + k] += static_cast<float>(from[k]) * gain;
            i += n;
            v.position += n;
            if (v.loop && v.position >= s.size()) v.position = 0;
        }
    }
    // Loops were set back to 0 at their end, so only finished one-shots go. This waits until after
    // the loop, which still iterates over voices_.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
    // Clamped after the sum, as voices add up: two at 0.8 make 1.6, which is limited to 1.
    for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

size_t Mixer::voice_count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return voices_.size();
}

}  // namespace platform::sdl
