#include "platform/backends/sdl/sdl_audio.h"

#include <SDL.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/log.h"

namespace platform::sdl {

namespace {

// About 23 ms a buffer: short enough for a click to feel immediate.
constexpr int kBufferSamples = 1024;

// ALSA prints what it could not find (on a machine without a sound card, eight lines) on
// stderr itself. Its messages are counted instead, and the log gets one line with the last of
// them. The library SDL loads is the one loaded here, if the system has it.
std::mutex g_alsa_mutex;
int g_alsa_count = 0;
std::string g_alsa_last;

void alsa_to_log(const char* file, int line, const char* function, int, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(g_alsa_mutex);
    ++g_alsa_count;
    g_alsa_last =
        std::string(file ? file : "") + ":" + std::to_string(line) + " " + (function ? function : "") + ": " + text;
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
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    mix_.clear();
}

void Mixer::hold(bool held) {
    // A paused device asks for no samples, so the voices keep their positions and go on from there
    // when released.
    if (device_) SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

}  // namespace platform::sdl
