// The monkey at full speed: 10^6 random player actions, in runs of 10^4 over consecutive
// seeds (a run ends at its first finding, and the next seed goes on), with the game's rules
// checked after every frame. Reports actions per second of wall time and the findings; each
// finding is printed with its seed, so `toon-merge monkey --seed S --actions 10000` shows it
// with its replay script.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "app/monkey/monkey.h"

namespace {

constexpr long long kActionsPerRun = 10000;

void BM_Monkey(benchmark::State& state) {
    const long long total = state.range(0);
    long long actions = 0, frames = 0;
    int findings = 0, runs = 0;
    std::map<std::string, int> kinds;  // a finding without its frame and switches
    for (auto _ : state) {
        for (uint64_t seed = 1; actions < total; ++seed, ++runs) {
            app::monkey::Options options;
            options.seed = seed;
            options.actions = std::min(kActionsPerRun, total - actions);
            const app::monkey::Report report = app::monkey::run(options);
            actions += report.actions;
            frames += report.frames;
            if (!report.finding) continue;
            ++findings;
            std::string kind = *report.finding;
            if (size_t at = kind.find("): "); at != std::string::npos) kind = kind.substr(at + 3);
            kind = kind.substr(0, kind.find(" ("));
            if (kinds[kind]++ == 0)
                std::fprintf(stderr, "finding (seed %llu, action %lld): %s\n", static_cast<unsigned long long>(seed),
                             report.actions, report.finding->c_str());
        }
    }
    state.counters["actions"] = static_cast<double>(actions);
    state.counters["actions_per_s"] = benchmark::Counter(static_cast<double>(actions), benchmark::Counter::kIsRate);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["runs"] = runs;
    state.counters["findings"] = findings;
    state.counters["kinds"] = static_cast<double>(kinds.size());
}

BENCHMARK(BM_Monkey)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
