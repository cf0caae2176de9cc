// The board engine under load, headless on the fixed clock:
//  - one shot that starts a three-link chain on a 5 x 8 board with 34 toons, from the release
//    to the end of the chain, as CPU time per frame of the play scene;
//  - a two-minute game at 60 Hz (a shot about every second, a new scene after each game over),
//    as wall time per game.
#include <benchmark/benchmark.h>
#include <time.h>

#include <string>

#include "board/column.h"
#include "board/game_manager.h"
#include "board/toon.h"
#include "content/scenes.h"
#include "game_state/switches.h"
#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scenes.h"
#include "platform/view.h"

using platform::engine;
using platform::NodeRef;

namespace {

constexpr double kFrame = 1.0 / 60.0;

double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

GameManager& board() { return *engine().find("GameManager")->get_script<GameManager>(); }

int id_of(int number) {
    int id = 0;
    while ((2 << id) < number) ++id;
    return id;
}

void put(NodeRef parent, int number) {
    while (parent->child_count() > 0) {
        NodeRef old = parent->child(0);
        old->detach();
        engine().remove(old);
    }
    NodeRef toon = create_toon(board(), id_of(number), parent);
    if (parent != board().TempToonTileHolder) toon->collider->enabled = true;
}

void place_column(int c, std::initializer_list<int> top_down) {
    int j = 7;
    for (int n : top_down) put(board().GridAll_Colunmlist[static_cast<size_t>(c)]->child(j--), n);
}

void shoot(platform::Headless& run, int c) {
    run.pointer_to(engine().view().world_to_screen(board().GridAll_Colunmlist[static_cast<size_t>(c)]->world_position()));
    run.pointer_down();
    run.step();
    run.pointer_up();
    run.step();
}

// Column 2 holds 8 over 4 and takes a 4: 4+4, then 8+8 up, then 16+16 with column 1's top.
// The other columns are full of toons that match nothing around them.
void build_chain_board() {
    content::fresh_process();
    content::set_board_shape({5, 8});
    engine().scenes().load_now(content::kPlayScene);
    place_column(0, {128, 256, 512, 1024, 2048, 4096, 8192, 16384});
    place_column(1, {16, 32768, 65536, 131072, 262144, 524288, 1048576, 2097152});
    place_column(2, {8, 4});
    place_column(3, {64, 1024, 2048, 4096, 8192, 16384, 32768, 65536});
    place_column(4, {512, 256, 128, 64, 131072, 262144, 524288, 1048576});
}

void BM_ShotWithThreeLinkChain(benchmark::State& state) {
    double cpu_total = 0;
    int frames_total = 0;
    for (auto _ : state) {
        build_chain_board();
        platform::Headless run(kFrame);
        run.run_seconds(0.3);
        put(board().TempToonTileHolder, 4);
        engine().log().set_capture(true);
        const double start = cpu_seconds();
        int frames = 0;
        shoot(run, 2);
        frames += 2;
        // Until the chain has ended: no merge running and shots open again.
        while (frames < 600 && (AppController::IsFatchingStop || !AppController::IsClickSeriveOn || frames < 60)) {
            run.step();
            ++frames;
        }
        const double spent = cpu_seconds() - start;
        state.SetIterationTime(spent);
        cpu_total += spent;
        frames_total += frames;
        const auto links = engine().log().take_captured().size();  // "NEW SPAWN FATCHED" per link after the first
        if (links != 2 || board().SetNewgreatjobValue != id_of(32)) state.SkipWithError("the chain did not run");
    }
    state.counters["frames"] = frames_total / static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = cpu_total / frames_total * 1e6;
}
BENCHMARK(BM_ShotWithThreeLinkChain)->UseManualTime()->Unit(benchmark::kMillisecond);

// A player that shoots about once a second into the next column that takes the holder's toon.
void BM_TwoMinuteGame(benchmark::State& state) {
    int shots = 0, games = 0;
    for (auto _ : state) {
        content::fresh_process();
        content::set_board_shape({5, 8});
        engine().random().seed_with(7);
        engine().scenes().load_now(content::kPlayScene);
        platform::Headless run(kFrame);
        int next_column = 0, frame = 0, over_since = -1;
        while (frame < 120 * 60) {
            if (!AppController::IsGameOverFound) over_since = -1;
            if (AppController::IsGameOverFound) {
                if (over_since < 0) over_since = frame;
                if (frame - over_since > 5 * 60) {  // the board has been cleared: play again
                    engine().scenes().load(content::kPlayScene);
                    over_since = -1;
                    ++games;
                }
            } else if (frame % 60 == 30 && AppController::IsClickSeriveOn && !AppController::IsFatchingStop &&
                       board().TempToonTileHolder->child_count() > 0) {
                for (int k = 0; k < 5; ++k) {
                    const int c = (next_column + k) % 5;
                    ClickGridColum* column = board().GridAll_Colunmlist[static_cast<size_t>(c)]->get_script<ClickGridColum>();
                    if (column->GetDestinationTile()) {
                        shoot(run, c);
                        frame += 2;
                        ++shots;
                        next_column = c + 1;
                        break;
                    }
                }
            }
            run.step();
            ++frame;
        }
        benchmark::DoNotOptimize(board().TotalInGameTrophy);
    }
    state.counters["shots_per_game"] = shots / static_cast<double>(state.iterations());
    state.counters["boards_per_game"] = 1 + games / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TwoMinuteGame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
