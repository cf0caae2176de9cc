// The game's sound effects and tunes, synthesised on first use and kept.
#pragma once

#include <string>
#include <vector>

namespace content {

// Mono samples in -1..1 at `rate` per second; a tune is flagged to loop seamlessly.
struct Pcm {
    int rate = 44100;
    std::vector<float> samples;
    bool loop = false;
};

// The clip with that name ("MergedTooenSound", "music/play", ...); unknown names give an empty clip.
const Pcm& clip(const std::string& name);
bool has_clip(const std::string& name);
// Every clip name: the effects, then the tunes.
std::vector<std::string> clip_names();

}  // namespace content
