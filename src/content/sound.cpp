#include "content/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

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
    case Wave::Triangle:
        return s;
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
    double start = 0;       // seconds
    double length = 0.2;    // seconds until the release starts
    double hz = 440, hz_end = 0;  // hz_end > 0 slides the pitch
    double amp = 0.3;
    Wave wave = Wave::Sine;
    double attack = 0.005, release = 0.08;
    double decay = 0;       // exponential fall per second while held (0: steady)
    double vibrato = 0;     // depth in semitones
};

// A buffer notes are mixed into; a looping buffer wraps tails round to its start.
struct Mix {
    std::vector<double> data;
    bool wrap = false;

    explicit Mix(double seconds, bool looping = false)
        : data(static_cast<size_t>(seconds * kRate), 0.0), wrap(looping) {}

    void add(size_t i, double v) {
        if (i < data.size()) data[i] += v;
        else if (wrap && !data.empty()) data[i % data.size()] += v;
    }

    void note(const Note& n) {
        size_t first = static_cast<size_t>(std::max(0.0, n.start) * kRate);
        size_t count = static_cast<size_t>((n.length + n.release) * kRate);
        if (count == 0) return;
        // Decays and the pitch slide advance by a constant factor each sample.
        const double step_decay = std::exp(-n.decay / kRate), step6 = std::exp(-6.0 / kRate),
                     step12 = std::exp(-12.0 / kRate), step30 = std::exp(-30.0 / kRate);
        const double step_slide = n.hz_end > 0 ? std::pow(n.hz_end / n.hz, 1.0 / count) : 1.0;
        const double vibrato = n.vibrato * 0.0577622650466621;  // semitones to a frequency ratio (ln 2 / 12)
        double phase = 0, held = 1, f6 = 1, f12 = 1, f30 = 1, hz = n.hz;
        for (size_t k = 0; k < count; ++k) {
            double t = static_cast<double>(k) / kRate;
            double env = t < n.attack ? t / n.attack : 1.0;
            env *= held;
            if (t > n.length) env *= std::max(0.0, 1 - (t - n.length) / n.release);
            double f = vibrato > 0 ? hz * (1 + vibrato * std::sin(kTau * 5.5 * t)) : hz;
            phase += kTau * f / kRate;
            add(first + k, n.amp * env * wave_at(n.wave, phase, f6, f12, f30));
            held *= step_decay;
            f6 *= step6;
            f12 *= step12;
            f30 *= step30;
            hz *= step_slide;
        }
    }

    // Noise through a simple resonant band filter whose centre moves from hz0 to hz1.
    void noise(double start, double length, double amp, double hz0, double hz1, uint32_t seed = 1) {
        size_t first = static_cast<size_t>(start * kRate), count = static_cast<size_t>(length * kRate);
        double low = 0, band = 0;
        for (size_t k = 0; k < count; ++k) {
            seed = seed * 1664525u + 1013904223u;
            double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
            double t = static_cast<double>(k) / count;
            double f = 2 * std::sin(3.14159265358979 * (hz0 + (hz1 - hz0) * t) / kRate);
            low += f * band;
            double high = white - low - 0.5 * band;
            band += f * high;
            double env = std::sin(3.14159265358979 * t);  // swells in and out
            add(first + k, amp * env * band);
        }
    }

    // Scales to the given peak (never up by more than needed) and hands out the samples.
    Pcm finish(double peak, bool loop) {
        double top = 0;
        for (double v : data) top = std::max(top, std::abs(v));
        double gain = top > 0 ? peak / top : 0;
        Pcm pcm;
        pcm.rate = kRate;
        pcm.loop = loop;
        pcm.samples.resize(data.size());
        for (size_t i = 0; i < data.size(); ++i) pcm.samples[i] = static_cast<float>(std::clamp(data[i] * gain, -1.0, 1.0));
        if (!loop) {
            // Short fades at both ends so that no effect starts or stops with a click.
            size_t fade = std::min<size_t>(pcm.samples.size() / 4, kRate / 500);
            for (size_t i = 0; i < fade; ++i) {
                float k = static_cast<float>(i) / fade;
                pcm.samples[i] *= k;
                pcm.samples[pcm.samples.size() - 1 - i] *= k;
            }
        }
        return pcm;
    }
};

// ---- effects ----

Pcm button_click() {
    Mix m(0.05);
    m.note({.start = 0, .length = 0.004, .hz = 1900, .hz_end = 1200, .amp = 0.5, .attack = 0.001, .release = 0.03, .decay = 60});
    m.noise(0, 0.012, 0.4, 3000, 2000);
    return m.finish(0.55, false);
}

Pcm tile_tap() {
    Mix m(0.12);
    m.note({.start = 0, .length = 0.02, .hz = 950, .hz_end = 260, .amp = 0.6, .attack = 0.002, .release = 0.08, .decay = 25});
    m.noise(0, 0.02, 0.3, 1800, 900, 7);
    return m.finish(0.6, false);
}

Pcm merge_chime() {
    Mix m(0.75);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        m.note({.start = i * 0.06, .length = 0.12, .hz = midi_hz(notes[i]), .amp = 0.3, .wave = Wave::Bell,
                .attack = 0.003, .release = 0.4, .decay = 3});
    m.note({.start = 0.18, .length = 0.1, .hz = midi_hz(91), .amp = 0.1, .wave = Wave::Sine, .release = 0.3, .decay = 4});
    return m.finish(0.7, false);
}

Pcm magic_sweep() {
    Mix m(1.0);
    m.note({.start = 0, .length = 0.5, .hz = 500, .hz_end = 2200, .amp = 0.2, .wave = Wave::Sine, .attack = 0.05,
            .release = 0.3, .vibrato = 0.4});
    m.noise(0, 0.7, 0.15, 2500, 7000, 3);
    uint32_t seed = 5;
    for (int i = 0; i < 10; ++i) {
        seed = seed * 1664525u + 1013904223u;
        double note = 84 + (seed >> 24) % 12;
        m.note({.start = 0.05 + i * 0.06, .length = 0.03, .hz = midi_hz(note), .amp = 0.12, .wave = Wave::Bell,
                .attack = 0.002, .release = 0.25, .decay = 6});
    }
    return m.finish(0.65, false);
}

Pcm rate_ding() {
    Mix m(0.9);
    m.note({.start = 0, .length = 0.05, .hz = midi_hz(81), .amp = 0.4, .wave = Wave::Bell, .attack = 0.002, .release = 0.8, .decay = 2.5});
    m.note({.start = 0, .length = 0.05, .hz = midi_hz(88), .amp = 0.1, .wave = Wave::Sine, .attack = 0.002, .release = 0.6, .decay = 4});
    return m.finish(0.65, false);
}

Pcm redeem_whoosh() {
    Mix m(0.45);
    m.noise(0, 0.28, 0.6, 400, 3200, 11);
    m.note({.start = 0.26, .length = 0.03, .hz = 520, .hz_end = 1040, .amp = 0.4, .wave = Wave::Sine, .attack = 0.002,
            .release = 0.12, .decay = 10});
    return m.finish(0.6, false);
}

Pcm cannot_pay() {
    Mix m(0.45);
    m.note({.start = 0, .length = 0.12, .hz = 155, .hz_end = 140, .amp = 0.35, .wave = Wave::Soft, .attack = 0.004, .release = 0.05});
    m.note({.start = 0.17, .length = 0.16, .hz = 116, .hz_end = 100, .amp = 0.35, .wave = Wave::Soft, .attack = 0.004, .release = 0.08});
    return m.finish(0.5, false);
}

Pcm great_job() {
    Mix m(1.5);
    const double lead[] = {72, 76, 79, 84};
    const double when[] = {0, 0.12, 0.24, 0.42};
    for (int i = 0; i < 4; ++i) {
        double len = i == 3 ? 0.6 : 0.09;
        m.note({.start = when[i], .length = len, .hz = midi_hz(lead[i]), .amp = 0.25, .wave = Wave::Soft, .attack = 0.01,
                .release = 0.2, .vibrato = i == 3 ? 0.15 : 0});
        m.note({.start = when[i], .length = len, .hz = midi_hz(lead[i] - 5), .amp = 0.12, .wave = Wave::Soft,
                .attack = 0.01, .release = 0.2});
    }
    m.note({.start = 0.42, .length = 0.6, .hz = midi_hz(48), .amp = 0.25, .wave = Wave::Triangle, .attack = 0.01, .release = 0.3});
    for (int i = 0; i < 3; ++i)
        m.note({.start = 0.5 + i * 0.1, .length = 0.02, .hz = midi_hz(96 + i * 3), .amp = 0.07, .wave = Wave::Bell,
                .release = 0.3, .decay = 5});
    return m.finish(0.7, false);
}

Pcm game_over() {
    Mix m(2.0);
    const double lead[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        double len = i == 3 ? 0.75 : 0.22;
        m.note({.start = i * 0.3, .length = len, .hz = midi_hz(lead[i]), .amp = 0.28, .wave = Wave::Triangle,
                .attack = 0.01, .release = 0.25, .vibrato = i == 3 ? 0.3 : 0.05});
        m.note({.start = i * 0.3, .length = len, .hz = midi_hz(lead[i] - 12), .amp = 0.14, .wave = Wave::Sine,
                .attack = 0.01, .release = 0.25});
    }
    return m.finish(0.65, false);
}

// ---- tunes ----

struct Step {
    double note;   // MIDI note, 0 for a rest
    double beats;
};

struct Tune {
    double bpm;
    std::vector<int> chords;     // root of each bar (MIDI, bass octave)
    std::vector<bool> minor;     // whether that bar's chord is minor
    std::vector<Step> melody;    // runs over the whole tune
    Wave lead = Wave::Pluck;
    bool drums = false;
};

Pcm play_tune(const Tune& tune) {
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
            m.note({.start = t0 + times[i] * beat, .length = beat * 0.7, .hz = midi_hz(root + offsets[i]), .amp = 0.26,
                    .wave = Wave::Triangle, .attack = 0.008, .release = 0.08, .decay = 1.5});
        // Soft chord pad: third and fifth above the root, an octave up.
        int third = tune.minor[bar] ? 3 : 4;
        for (int iv : {12, 12 + third, 19})
            m.note({.start = t0, .length = 4 * beat - 0.1, .hz = midi_hz(root + iv), .amp = 0.045, .wave = Wave::Sine,
                    .attack = 0.25, .release = 0.3, .vibrato = 0.05});
        if (tune.drums) {
            for (int b = 0; b < 4; ++b) {
                double t = t0 + b * beat;
                if (b % 2 == 0)
                    m.note({.start = t, .length = 0.02, .hz = 130, .hz_end = 45, .amp = 0.3, .wave = Wave::Sine,
                            .attack = 0.002, .release = 0.14});
                m.noise(t + beat * 0.5, 0.04, 0.06, 7000, 9000, static_cast<uint32_t>(bar * 4 + b + 1));
            }
        }
    }
    double t = 0;
    for (const Step& s : tune.melody) {
        if (s.note > 0)
            m.note({.start = t, .length = s.beats * beat * 0.8, .hz = midi_hz(s.note), .amp = 0.2, .wave = tune.lead,
                    .attack = 0.006, .release = 0.12, .decay = 1.2, .vibrato = 0.03});
        t += s.beats * beat;
    }
    return m.finish(0.6, true);
}

Pcm splash_tune() {
    // Four bars, 120 BPM: 8 seconds. C G Am F.
    Tune tune{120, {48, 43, 45, 41}, {false, false, true, false},
              {{76, 1}, {79, 1}, {84, 1.5}, {83, 0.5},
               {86, 1}, {83, 1}, {79, 2},
               {81, 1}, {84, 1}, {88, 1}, {86, 1},
               {84, 1}, {81, 1}, {77, 1}, {79, 1}},
              Wave::Bell, false};
    return play_tune(tune);
}

Pcm menu_tune() {
    // Six bars, 120 BPM: 12 seconds. C Am F G C G.
    Tune tune{120, {48, 45, 41, 43, 48, 43}, {false, true, false, false, false, false},
              {{72, 0.5}, {76, 0.5}, {79, 1}, {76, 1}, {79, 1},
               {81, 1.5}, {79, 0.5}, {76, 2},
               {77, 1}, {81, 1}, {84, 1}, {81, 1},
               {79, 1.5}, {77, 0.5}, {74, 2},
               {72, 0.5}, {74, 0.5}, {76, 1}, {79, 1}, {84, 1},
               {83, 1}, {79, 1}, {74, 1}, {0, 1}},
              Wave::Pluck, false};
    return play_tune(tune);
}

Pcm play_music() {
    // Eight bars, 120 BPM: 16 seconds. C G Am Em F C F G, with a light beat.
    Tune tune{120, {48, 43, 45, 40, 41, 48, 41, 43}, {false, false, true, true, false, false, false, false},
              {{72, 0.5}, {74, 0.5}, {76, 0.5}, {79, 0.5}, {79, 1}, {76, 1},
               {74, 0.5}, {76, 0.5}, {74, 0.5}, {71, 0.5}, {67, 2},
               {69, 0.5}, {72, 0.5}, {76, 1}, {72, 0.5}, {76, 0.5}, {81, 1},
               {79, 1}, {76, 1}, {71, 2},
               {77, 0.5}, {76, 0.5}, {77, 0.5}, {81, 0.5}, {84, 1}, {81, 1},
               {79, 0.5}, {76, 0.5}, {72, 1}, {76, 1}, {79, 1},
               {81, 1}, {77, 1}, {74, 0.5}, {77, 0.5}, {81, 1},
               {79, 1}, {74, 1}, {71, 1}, {0, 1}},
              Wave::Pluck, true};
    return play_tune(tune);
}

const std::map<std::string, std::function<Pcm()>>& makers() {
    static const std::map<std::string, std::function<Pcm()>> table = {
        {"UIButtonClickSound", button_click}, {"TileTapeClikSound", tile_tap},  {"MergedTooenSound", merge_chime},
        {"MagicAppluSound", magic_sweep},     {"RateDbSound", rate_ding},       {"RedeemDbSound", redeem_whoosh},
        {"InapDBSound", cannot_pay},          {"GreatJobSound", great_job},     {"GameOverSound", game_over},
        {"music/splash", splash_tune},        {"music/menu", menu_tune},        {"music/play", play_music},
    };
    return table;
}

}  // namespace

const Pcm& clip(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, Pcm> made;
    static const Pcm empty;
    auto maker = makers().find(name);
    if (maker == makers().end()) return empty;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = made.find(name);
    if (it == made.end()) it = made.emplace(name, maker->second()).first;
    return it->second;
}

bool has_clip(const std::string& name) { return makers().count(name) > 0; }

std::vector<std::string> clip_names() {
    std::vector<std::string> effects, tunes;
    for (const auto& [name, make] : makers()) (name.rfind("music/", 0) == 0 ? tunes : effects).push_back(name);
    effects.insert(effects.end(), tunes.begin(), tunes.end());
    return effects;
}

}  // namespace content
