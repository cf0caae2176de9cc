/*
 * Keeps one list of voices, each a shared clip with its own read position, and adds them all up
 * whenever the output asks for samples. The list is ordered by start, which is how the oldest
 * effect is found. Each public call holds the one mutex while it touches the list.
 */
#include "platform/mixer.h"

#include <algorithm>

namespace platform {

void Mixer::play(const Samples& samples, float volume) {
    if (!samples || samples->empty() || volume <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (voices_.size() >= kMaxVoices) {
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        // With music in every slot nothing can give way, so the new effect is dropped.
        if (oldest == voices_.end()) return;
        voices_.erase(oldest);
    }
    voices_.push_back(Voice{samples, 0, volume, false, {}, {}});
}

void Mixer::set_music(const std::vector<MusicTrack>& tracks) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stale music goes first, so a source that changed its clip loses the old voice before the new
    // one is added. An empty list stops all music.
    std::erase_if(voices_, [&](const Voice& v) {
        if (!v.loop) return false;
        return std::none_of(tracks.begin(), tracks.end(),
                            [&](const MusicTrack& t) { return t.source == v.source && t.clip == v.clip; });
    });
    for (const MusicTrack& t : tracks) {
        if (!t.samples || t.samples->empty()) continue;
        auto playing = std::find_if(voices_.begin(), voices_.end(),
                                    [&](const Voice& v) { return v.loop && v.source == t.source && v.clip == t.clip; });
        if (playing != voices_.end()) {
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
        const float gain = v.volume / kSampleFullScale;
        size_t i = 0;
        // A loop may wrap several times in one buffer: 5 samples at position 3 with count 8 copy
        // 2, 5 and 1, leaving position 1.
        while (i < count && v.position < s.size()) {
            const size_t n = std::min(count - i, s.size() - v.position);
            const int16_t* from = s.data() + v.position;
            for (size_t k = 0; k < n; ++k) out[i + k] += static_cast<float>(from[k]) * gain;
            i += n;
            v.position += n;
            if (v.loop && v.position >= s.size()) v.position = 0;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
    // Clamped only after all voices are summed, so loud voices can still cancel each other out.
    for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

size_t Mixer::voice_count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return voices_.size();
}

void Mixer::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.clear();
}

}  // namespace platform
