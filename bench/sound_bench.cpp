// What the game's sounds cost to make and to keep: each clip made whole (both passes), one
// block of a tune, the longest single step of a tune (the least a slice on the main thread
// can take), and every sound made by the bank's worker as at launch. Counters: the clip's samples, the KiB it keeps as
// 16-bit samples, and the KiB the same samples took as floats.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "content/sound.h"
#include "content/sound_bank.h"

namespace {

void BM_MakeClip(benchmark::State& state, const std::string& name) {
    size_t samples = 0;
    for (auto _ : state) {
        content::Pcm pcm = content::make_clip(name);
        samples = pcm.samples.size();
        benchmark::DoNotOptimize(pcm);
    }
    state.counters["samples"] = static_cast<double>(samples);
    state.counters["KiB_kept"] = static_cast<double>(samples * sizeof(int16_t)) / 1024;
    state.counters["KiB_as_float"] = static_cast<double>(samples * sizeof(float)) / 1024;
}

void BM_OneBlock(benchmark::State& state, const std::string& name) {
    content::ClipMaker maker(name);
    for (auto _ : state) {
        if (maker.done()) {
            state.PauseTiming();
            maker = content::ClipMaker(name);
            state.ResumeTiming();
        }
        maker.step();
    }
    state.counters["samples"] = content::ClipMaker::kBlockSamples;
}

// The longest single step of making a clip, over the whole clip: what one slice after a frame
// can take at least, where sounds are made on the main thread.
void BM_LongestStep(benchmark::State& state, const std::string& name) {
    double longest = 0;
    size_t steps = 0;
    for (auto _ : state) {
        content::ClipMaker maker(name);
        steps = 0;
        for (bool done = false; !done; ++steps) {
            const auto start = std::chrono::steady_clock::now();
            done = maker.step();
            longest = std::max(
                longest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["longest_step_us"] = longest;
    state.counters["steps"] = static_cast<double>(steps);
}

void BM_EverySoundOnAWorker(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        content::SoundBank bank;
        bank.start_worker();
        bank.finish();
        bytes = bank.bytes();
    }
    state.counters["KiB_kept"] = static_cast<double>(bytes) / 1024;
}

}  // namespace

BENCHMARK_CAPTURE(BM_MakeClip, click, std::string("UIButtonClickSound"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeClip, merge, std::string("MergedTooenSound"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeClip, great_job, std::string("GreatJobSound"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeClip, splash_tune, std::string("music/splash"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeClip, menu_tune, std::string("music/menu"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeClip, play_tune, std::string("music/play"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OneBlock, splash_tune, std::string("music/splash"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneBlock, play_tune, std::string("music/play"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LongestStep, splash_tune, std::string("music/splash"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongestStep, menu_tune, std::string("music/menu"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongestStep, play_tune, std::string("music/play"))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EverySoundOnAWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
