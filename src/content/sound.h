// The game's sound effects and tunes, synthesised by code. A clip is made a block of samples
// at a time (ClipMaker), so that the work can run on another thread or be spread over frames
// (see sound_bank.h), and is kept as 16-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace content {

// Mono 16-bit samples at `rate` per second: a stored sample s sounds as s / kPcmFullScale
// (-1..1). A tune is flagged to loop seamlessly.
struct Pcm {
    int rate = 44100;
    std::vector<int16_t> samples;
    bool loop = false;
};
constexpr float kPcmFullScale = 32767.0f;

bool has_clip(const std::string& name);
// Every clip name ("MergedTooenSound", "music/play", ...): the effects, then the tunes.
std::vector<std::string> clip_names();

// Makes one clip in blocks of kBlockSamples. It goes over the clip twice: the first pass
// finds its loudest moment, the second writes the samples scaled to the clip's peak. Between
// blocks it holds where each note is, never the clip in wide numbers.
class ClipMaker {
public:
    static constexpr size_t kBlockSamples = 2048;

    // An unknown name makes an empty clip, done at once.
    explicit ClipMaker(const std::string& name);
    ClipMaker(ClipMaker&&) noexcept;
    ClipMaker& operator=(ClipMaker&&) noexcept;
    ~ClipMaker();

    // Makes one more block (or, at the start of a pass over a looping clip, moves the notes
    // that wrap round from its end on by a block's worth of work); true once the clip is made.
    bool step();
    bool done() const;
    // Steps still to take, both passes counted.
    size_t blocks_left() const;
    // The clip, once done (empty before).
    Pcm take();

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

// The whole clip at once: an empty clip for an unknown name.
Pcm make_clip(const std::string& name);

}  // namespace content
