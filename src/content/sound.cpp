#include "content/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace content {

namespace {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

enum class Wave { Sine, Triangle, Soft, Bell, Pluck };

// fade6, fade12 and fade30 are exp(-age * 6), exp(-age * 12), exp(-age * 30): how far the
// upper partials of bells and plucks have died away.
double wave_at(Wave w, double phase, double fade6, double fade12, double fade30) {
    if (w == Wave::Triangle) {
        double x = std::fmod(phase, kTau) / kTau;
        return 4 * std::abs(x - 0.5) - 1;
    }
    double s = std::sin(phase);
    switch (w) {
        case Wave::Sine:
        case Wave::Triangle: return s;
        case Wave::Soft:  // a rounded square: odd harmonics, gently
            return 0.8 * s + 0.22 * std::sin(3 * phase) + 0.08 * std::sin(5 * phase);
        case Wave::Bell:  // inharmonic partials that fade faster than the fundamental
            return 0.7 * s + 0.25 * std::sin(2.76 * phase) * fade6 + 0.12 * std::sin(5.4 * phase) * fade12;
        case Wave::Pluck:  // a marimba-like knock
            return 0.8 * s + 0.35 * std::sin(4 * phase) * fade30;
    }
    return s;
}

struct Note {
    double start = 0;             // seconds
    double length = 0.2;          // seconds until the release starts
    double hz = 440, hz_end = 0;  // hz_end > 0 slides the pitch
    double amp = 0.3;
    Wave wave = Wave::Sine;
    double attack = 0.005, release = 0.08;
    double decay = 0;    // exponential fall per second while held (0: steady)
    double vibrato = 0;  // depth in semitones
};

// Noise through a simple resonant band filter whose centre moves from hz0 to hz1.
struct Noise {
    double amp = 0, hz0 = 0, hz1 = 0;
    uint32_t seed = 1;
};

// One note or noise burst of a clip, placed in its samples.
struct Voice {
    size_t first = 0, count = 0;  // its samples: first .. first + count - 1
    bool noise = false;
    Note note;
    Noise hiss;
    // Decays and the pitch slide advance by a constant factor each sample.
    double step_decay = 1, step6 = 1, step12 = 1, step30 = 1, step_slide = 1;
    double vibrato = 0;  // as a frequency ratio
};

// Where a voice is: its next sample k and what the samples before it left behind.
struct Cursor {
    size_t k = 0;
    double phase = 0, held = 1, f6 = 1, f12 = 1, f30 = 1, hz = 0;  // a note
    uint32_t seed = 0;                                             // noise
    double low = 0, band = 0;

    explicit Cursor(const Voice& v) : hz(v.note.hz), seed(v.hiss.seed) {}

    // The voice's value at sample k, moving on to k + 1.
    double next(const Voice& v) {
        const size_t at = k++;
        if (v.noise) {
            seed = seed * 1664525u + 1013904223u;
            double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
            double t = static_cast<double>(at) / v.count;
            double f = 2 * std::sin(3.14159265358979 * (v.hiss.hz0 + (v.hiss.hz1 - v.hiss.hz0) * t) / kRate);
            low += f * band;
            double high = white - low - 0.5 * band;
            band += f * high;
            double env = std::sin(3.14159265358979 * t);  // swells in and out
            return v.hiss.amp * env * band;
        }
        const Note& n = v.note;
        double t = static_cast<double>(at) / kRate;
        double env = t < n.attack ? t / n.attack : 1.0;
        env *= held;
        if (t > n.length) env *= std::max(0.0, 1 - (t - n.length) / n.release);
        double f = v.vibrato > 0 ? hz * (1 + v.vibrato * std::sin(kTau * 5.5 * t)) : hz;
        phase += kTau * f / kRate;
        double value = n.amp * env * wave_at(n.wave, phase, f6, f12, f30);
        held *= v.step_decay;
        f6 *= v.step6;
        f12 *= v.step12;
        f30 *= v.step30;
        hz *= v.step_slide;
        return value;
    }
};

// The notes of a clip, in the order they were written (samples sum them in that order); a
// looping clip wraps tails round to its start. Scaled to `peak` when made.
struct Mix {
    size_t size = 0;
    bool wrap = false;
    std::vector<Voice> voices;
    double peak = 0;
    bool loop = false;

    explicit Mix(double seconds, bool looping = false) : size(static_cast<size_t>(seconds * kRate)), wrap(looping) {}

    void note(const Note& n) {
        Voice v;
        v.first = static_cast<size_t>(std::max(0.0, n.start) * kRate);
        v.count = static_cast<size_t>((n.length + n.release) * kRate);
        if (v.count == 0) return;
        v.note = n;
        v.step_decay = std::exp(-n.decay / kRate);
        v.step6 = std::exp(-6.0 / kRate);
        v.step12 = std::exp(-12.0 / kRate);
        v.step30 = std::exp(-30.0 / kRate);
        v.step_slide = n.hz_end > 0 ? std::pow(n.hz_end / n.hz, 1.0 / v.count) : 1.0;
        v.vibrato = n.vibrato * 0.0577622650466621;  // semitones to a frequency ratio (ln 2 / 12)
        voices.push_back(v);
    }

    void noise(double start, double length, double amp, double hz0, double hz1, uint32_t seed = 1) {
        Voice v;
        v.first = static_cast<size_t>(start * kRate);
        v.count = static_cast<size_t>(length * kRate);
        v.noise = true;
        v.hiss = Noise{amp, hz0, hz1, seed};
        voices.push_back(v);
    }

    // Scales to the given peak (never up by more than needed); a clip that does not loop
    // gets short fades at both ends.
    Mix finish(double to_peak, bool looping) {
        peak = to_peak;
        loop = looping;
        return std::move(*this);
    }
};

// ---- effects ----

Mix button_click() {
    Mix m(0.05);
    m.note({.start = 0,
            .length = 0.004,
            .hz = 1900,
            .hz_end = 1200,
            .amp = 0.5,
            .attack = 0.001,
            .release = 0.03,
            .decay = 60});
    m.noise(0, 0.012, 0.4, 3000, 2000);
    return m.finish(0.55, false);
}

Mix tile_tap() {
    Mix m(0.12);
    m.note({.start = 0,
            .length = 0.02,
            .hz = 950,
            .hz_end = 260,
            .amp = 0.6,
            .attack = 0.002,
            .release = 0.08,
            .decay = 25});
    m.noise(0, 0.02, 0.3, 1800, 900, 7);
    return m.finish(0.6, false);
}

Mix merge_chime() {
    Mix m(0.75);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        m.note({.start = i * 0.06,
                .length = 0.12,
                .hz = midi_hz(notes[i]),
                .amp = 0.3,
                .wave = Wave::Bell,
                .attack = 0.003,
                .release = 0.4,
                .decay = 3});
    m.note(
        {.start = 0.18, .length = 0.1, .hz = midi_hz(91), .amp = 0.1, .wave = Wave::Sine, .release = 0.3, .decay = 4});
    return m.finish(0.7, false);
}

Mix magic_sweep() {
    Mix m(1.0);
    m.note({.start = 0,
            .length = 0.5,
            .hz = 500,
            .hz_end = 2200,
            .amp = 0.2,
            .wave = Wave::Sine,
            .attack = 0.05,
            .release = 0.3,
            .vibrato = 0.4});
    m.noise(0, 0.7, 0.15, 2500, 7000, 3);
    uint32_t seed = 5;
    for (int i = 0; i < 10; ++i) {
        seed = seed * 1664525u + 1013904223u;
        double note = 84 + (seed >> 24) % 12;
        m.note({.start = 0.05 + i * 0.06,
                .length = 0.03,
                .hz = midi_hz(note),
                .amp = 0.12,
                .wave = Wave::Bell,
                .attack = 0.002,
                .release = 0.25,
                .decay = 6});
    }
    return m.finish(0.65, false);
}

Mix rate_ding() {
    Mix m(0.9);
    m.note({.start = 0,
            .length = 0.05,
            .hz = midi_hz(81),
            .amp = 0.4,
            .wave = Wave::Bell,
            .attack = 0.002,
            .release = 0.8,
            .decay = 2.5});
    m.note({.start = 0,
            .length = 0.05,
            .hz = midi_hz(88),
            .amp = 0.1,
            .wave = Wave::Sine,
            .attack = 0.002,
            .release = 0.6,
            .decay = 4});
    return m.finish(0.65, false);
}

Mix redeem_whoosh() {
    Mix m(0.45);
    m.noise(0, 0.28, 0.6, 400, 3200, 11);
    m.note({.start = 0.26,
            .length = 0.03,
            .hz = 520,
            .hz_end = 1040,
            .amp = 0.4,
            .wave = Wave::Sine,
            .attack = 0.002,
            .release = 0.12,
            .decay = 10});
    return m.finish(0.6, false);
}

Mix cannot_pay() {
    Mix m(0.45);
    m.note({.start = 0,
            .length = 0.12,
            .hz = 155,
            .hz_end = 140,
            .amp = 0.35,
            .wave = Wave::Soft,
            .attack = 0.004,
            .release = 0.05});
    m.note({.start = 0.17,
            .length = 0.16,
            .hz = 116,
            .hz_end = 100,
            .amp = 0.35,
            .wave = Wave::Soft,
            .attack = 0.004,
            .release = 0.08});
    return m.finish(0.5, false);
}

Mix great_job() {
    Mix m(1.5);
    const double lead[] = {72, 76, 79, 84};
    const double when[] = {0, 0.12, 0.24, 0.42};
    for (int i = 0; i < 4; ++i) {
        double len = i == 3 ? 0.6 : 0.09;
        m.note({.start = when[i],
                .length = len,
                .hz = midi_hz(lead[i]),
                .amp = 0.25,
                .wave = Wave::Soft,
                .attack = 0.01,
                .release = 0.2,
                .vibrato = i == 3 ? 0.15 : 0});
        m.note({.start = when[i],
                .length = len,
                .hz = midi_hz(lead[i] - 5),
                .amp = 0.12,
                .wave = Wave::Soft,
                .attack = 0.01,
                .release = 0.2});
    }
    m.note({.start = 0.42,
            .length = 0.6,
            .hz = midi_hz(48),
            .amp = 0.25,
            .wave = Wave::Triangle,
            .attack = 0.01,
            .release = 0.3});
    for (int i = 0; i < 3; ++i)
        m.note({.start = 0.5 + i * 0.1,
                .length = 0.02,
                .hz = midi_hz(96 + i * 3),
                .amp = 0.07,
                .wave = Wave::Bell,
                .release = 0.3,
                .decay = 5});
    return m.finish(0.7, false);
}

Mix game_over() {
    Mix m(2.0);
    const double lead[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        double len = i == 3 ? 0.75 : 0.22;
        m.note({.start = i * 0.3,
                .length = len,
                .hz = midi_hz(lead[i]),
                .amp = 0.28,
                .wave = Wave::Triangle,
                .attack = 0.01,
                .release = 0.25,
                .vibrato = i == 3 ? 0.3 : 0.05});
        m.note({.start = i * 0.3,
                .length = len,
                .hz = midi_hz(lead[i] - 12),
                .amp = 0.14,
                .wave = Wave::Sine,
                .attack = 0.01,
                .release = 0.25});
    }
    return m.finish(0.65, false);
}

// ---- tunes ----

struct Step {
    double note;  // MIDI note, 0 for a rest
    double beats;
};

struct Tune {
    double bpm;
    std::vector<int> chords;   // root of each bar (MIDI, bass octave)
    std::vector<bool> minor;   // whether that bar's chord is minor
    std::vector<Step> melody;  // runs over the whole tune
    Wave lead = Wave::Pluck;
    bool drums = false;
};

Mix play_tune(const Tune& tune) {
    double beat = 60.0 / tune.bpm;
    double seconds = tune.chords.size() * 4 * beat;
    Mix m(seconds, true);
    // Bass: root on one, fifth on the "and" of two, root up an octave on three, fifth on four.
    for (size_t bar = 0; bar < tune.chords.size(); ++bar) {
        double t0 = bar * 4 * beat;
        int root = tune.chords[bar];
        const double offsets[] = {0, 7, 12, 7};
        const double times[] = {0, 1.5, 2, 3};
        for (int i = 0; i < 4; ++i)
            m.note({.start = t0 + times[i] * beat,
                    .length = beat * 0.7,
                    .hz = midi_hz(root + offsets[i]),
                    .amp = 0.26,
                    .wave = Wave::Triangle,
                    .attack = 0.008,
                    .release = 0.08,
                    .decay = 1.5});
        // Soft chord pad: third and fifth above the root, an octave up.
        int third = tune.minor[bar] ? 3 : 4;
        for (int iv : {12, 12 + third, 19})
            m.note({.start = t0,
                    .length = 4 * beat - 0.1,
                    .hz = midi_hz(root + iv),
                    .amp = 0.045,
                    .wave = Wave::Sine,
                    .attack = 0.25,
                    .release = 0.3,
                    .vibrato = 0.05});
        if (tune.drums) {
            for (int b = 0; b < 4; ++b) {
                double t = t0 + b * beat;
                if (b % 2 == 0)
                    m.note({.start = t,
                            .length = 0.02,
                            .hz = 130,
                            .hz_end = 45,
                            .amp = 0.3,
                            .wave = Wave::Sine,
                            .attack = 0.002,
                            .release = 0.14});
                m.noise(t + beat * 0.5, 0.04, 0.06, 7000, 9000, static_cast<uint32_t>(bar * 4 + b + 1));
            }
        }
    }
    double t = 0;
    for (const Step& s : tune.melody) {
        if (s.note > 0)
            m.note({.start = t,
                    .length = s.beats * beat * 0.8,
                    .hz = midi_hz(s.note),
                    .amp = 0.2,
                    .wave = tune.lead,
                    .attack = 0.006,
                    .release = 0.12,
                    .decay = 1.2,
                    .vibrato = 0.03});
        t += s.beats * beat;
    }
    return m.finish(0.6, true);
}

Mix splash_tune() {
    // Four bars, 120 BPM: 8 seconds. C G Am F.
    Tune tune{120,
              {48, 43, 45, 41},
              {false, false, true, false},
              {{76, 1},
               {79, 1},
               {84, 1.5},
               {83, 0.5},
               {86, 1},
               {83, 1},
               {79, 2},
               {81, 1},
               {84, 1},
               {88, 1},
               {86, 1},
               {84, 1},
               {81, 1},
               {77, 1},
               {79, 1}},
              Wave::Bell,
              false};
    return play_tune(tune);
}

Mix menu_tune() {
    // Six bars, 120 BPM: 12 seconds. C Am F G C G.
    Tune tune{120,
              {48, 45, 41, 43, 48, 43},
              {false, true, false, false, false, false},
              {{72, 0.5}, {76, 0.5}, {79, 1}, {76, 1}, {79, 1},   {81, 1.5}, {79, 0.5}, {76, 2},
               {77, 1},   {81, 1},   {84, 1}, {81, 1}, {79, 1.5}, {77, 0.5}, {74, 2},   {72, 0.5},
               {74, 0.5}, {76, 1},   {79, 1}, {84, 1}, {83, 1},   {79, 1},   {74, 1},   {0, 1}},
              Wave::Pluck,
              false};
    return play_tune(tune);
}

Mix play_music() {
    // Eight bars, 120 BPM: 16 seconds. C G Am Em F C F G, with a light beat.
    Tune tune{
        120,
        {48, 43, 45, 40, 41, 48, 41, 43},
        {false, false, true, true, false, false, false, false},
        {{72, 0.5}, {74, 0.5}, {76, 0.5}, {79, 0.5}, {79, 1},   {76, 1},   {74, 0.5}, {76, 0.5}, {74, 0.5}, {71, 0.5},
         {67, 2},   {69, 0.5}, {72, 0.5}, {76, 1},   {72, 0.5}, {76, 0.5}, {81, 1},   {79, 1},   {76, 1},   {71, 2},
         {77, 0.5}, {76, 0.5}, {77, 0.5}, {81, 0.5}, {84, 1},   {81, 1},   {79, 0.5}, {76, 0.5}, {72, 1},   {76, 1},
         {79, 1},   {81, 1},   {77, 1},   {74, 0.5}, {77, 0.5}, {81, 1},   {79, 1},   {74, 1},   {71, 1},   {0, 1}},
        Wave::Pluck,
        true};
    return play_tune(tune);
}

const std::map<std::string, Mix (*)()>& makers() {
    static const std::map<std::string, Mix (*)()> table = {
        {"UIButtonClickSound", button_click}, {"TileTapeClikSound", tile_tap}, {"MergedTooenSound", merge_chime},
        {"MagicAppluSound", magic_sweep},     {"RateDbSound", rate_ding},      {"RedeemDbSound", redeem_whoosh},
        {"InapDBSound", cannot_pay},          {"GreatJobSound", great_job},    {"GameOverSound", game_over},
        {"music/splash", splash_tune},        {"music/menu", menu_tune},       {"music/play", play_music},
    };
    return table;
}

}  // namespace

bool has_clip(const std::string& name) { return makers().count(name) > 0; }

std::vector<std::string> clip_names() {
    std::vector<std::string> effects, tunes;
    for (const auto& [name, make] : makers()) (name.rfind("music/", 0) == 0 ? tunes : effects).push_back(name);
    effects.insert(effects.end(), tunes.begin(), tunes.end());
    return effects;
}

struct ClipMaker::Work {
    Mix mix;
    // Each voice's place in its own samples, and in those that a looping clip wraps round
    // to its start (which come before the rest of the voice).
    std::vector<Cursor> direct, wrapped;
    std::vector<double> block;
    size_t at = 0;         // first sample of the next block
    bool writing = false;  // false: the first pass, finding the loudest sample
    // Before a looping clip's first block, the voices that wrap round from the end are moved
    // on to the sample that sounds at its start: this many samples of them, in steps of
    // kCatchUpSamples, so that no step takes much longer than a block.
    size_t behind = 0, behind_in_a_pass = 0;
    static constexpr size_t kCatchUpSamples = 8 * kBlockSamples;
    double top = 0, gain = 0;
    Pcm pcm;

    explicit Work(Mix m) : mix(std::move(m)), block(kBlockSamples) {
        pcm.rate = kRate;
        pcm.loop = mix.loop;
        restart();
    }

    void restart() {
        at = 0;
        direct.clear();
        wrapped.clear();
        behind = 0;
        for (const Voice& v : mix.voices) {
            direct.emplace_back(v);
            wrapped.emplace_back(v);
            if (wraps_from_before_the_end(v)) behind += mix.size - v.first;
        }
        behind_in_a_pass = behind;
    }

    // A voice that starts before the end of a looping clip and lasts past it.
    bool wraps_from_before_the_end(const Voice& v) const {
        return mix.wrap && v.first < mix.size && v.first + v.count > mix.size;
    }

    // Moves the wrapping voices on by up to kCatchUpSamples samples in all.
    void catch_up() {
        size_t budget = kCatchUpSamples;
        for (size_t j = 0; j < mix.voices.size() && budget > 0; ++j) {
            const Voice& v = mix.voices[j];
            if (!wraps_from_before_the_end(v)) continue;
            Cursor& c = wrapped[j];
            for (const size_t target = mix.size - v.first; c.k < target && budget > 0; --budget, --behind) c.next(v);
        }
    }

    bool done() const { return writing && at >= mix.size; }

    size_t blocks_in_a_pass() const { return (mix.size + kBlockSamples - 1) / kBlockSamples; }
    static size_t catch_up_steps(size_t samples) { return (samples + kCatchUpSamples - 1) / kCatchUpSamples; }
    size_t steps_in_a_pass() const { return catch_up_steps(behind_in_a_pass) + blocks_in_a_pass(); }

    // Sums every voice over samples [at, end) into block, voice after voice.
    void sum_block(size_t end) {
        const size_t n = mix.size;
        std::fill(block.begin(), block.end(), 0.0);
        for (size_t j = 0; j < mix.voices.size(); ++j) {
            const Voice& v = mix.voices[j];
            const size_t last = v.first + v.count;  // one past the voice's last sample
            const size_t from = std::max(at, v.first), to = std::min({end, last, n});
            if (from < to) add(v, direct[j], from, to);
            if (!mix.wrap || last <= n) continue;
            // Samples past the end sound from the start again.
            const size_t wrap_from = std::max(at, v.first > n ? v.first - n : 0), wrap_to = std::min(end, last - n);
            if (wrap_from >= wrap_to) continue;
            Cursor& c = wrapped[j];
            while (c.k < wrap_from + n - v.first) c.next(v);
            add(v, c, wrap_from, wrap_to);
        }
    }

    // Adds the voice to samples [from, to) of the block; local copies keep the loop in
    // registers.
    void add(const Voice& voice, Cursor& cursor, size_t from, size_t to) {
        const Voice v = voice;
        Cursor c = cursor;
        double* out = block.data() + (from - at);
        for (size_t i = from; i < to; ++i) *out++ += c.next(v);
        cursor = c;
    }

    void step() {
        if (behind > 0) return catch_up();
        const size_t n = mix.size;
        const size_t end = std::min(n, at + kBlockSamples);
        sum_block(end);
        if (!writing) {
            for (size_t i = 0; i < end - at; ++i) top = std::max(top, std::abs(block[i]));
            at = end;
            if (at >= n) {
                gain = top > 0 ? mix.peak / top : 0;
                writing = true;
                pcm.samples.resize(n);
                restart();
            }
            return;
        }
        // Short fades at both ends so that no effect starts or stops with a click.
        const size_t fade = mix.loop ? 0 : std::min<size_t>(n / 4, kRate / 500);
        for (size_t i = at; i < end; ++i) {
            float sample = static_cast<float>(std::clamp(block[i - at] * gain, -1.0, 1.0));
            if (i < fade) sample *= static_cast<float>(i) / fade;
            if (n - 1 - i < fade) sample *= static_cast<float>(n - 1 - i) / fade;
            pcm.samples[i] = static_cast<int16_t>(std::lrint(sample * kPcmFullScale));
        }
        at = end;
    }
};

ClipMaker::ClipMaker(const std::string& name) {
    auto maker = makers().find(name);
    work_ = std::make_unique<Work>(maker == makers().end() ? Mix(0) : maker->second());
    if (work_->mix.size == 0) work_->writing = true;
}

ClipMaker::ClipMaker(ClipMaker&&) noexcept = default;
ClipMaker& ClipMaker::operator=(ClipMaker&&) noexcept = default;
ClipMaker::~ClipMaker() = default;

bool ClipMaker::step() {
    if (!work_ || work_->done()) return true;
    work_->step();
    return work_->done();
}

bool ClipMaker::done() const { return !work_ || work_->done(); }

size_t ClipMaker::blocks_left() const {
    if (done()) return 0;
    const Work& w = *work_;
    const size_t this_pass = Work::catch_up_steps(w.behind) + w.blocks_in_a_pass() - w.at / kBlockSamples;
    return (w.writing ? 0 : w.steps_in_a_pass()) + this_pass;
}

Pcm ClipMaker::take() {
    if (!done() || !work_) return Pcm{};
    Pcm out = std::move(work_->pcm);
    work_.reset();
    return out;
}

Pcm make_clip(const std::string& name) {
    ClipMaker maker(name);
    while (!maker.step()) {
    }
    return maker.take();
}

}  // namespace content
