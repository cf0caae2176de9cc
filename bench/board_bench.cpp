// The board engine under load, headless on the fixed clock:
//  - one shot that starts a three-link chain on a 5 x 8 board with 34 toons, from the release
//    to the end of the chain, as CPU time per frame of the play scene;
//  - a two-minute game at 60 Hz (a shot about every second, a new scene after each game over),
//    as wall time per game;
//  - a shot late in a long game against one early in it, on 5 x 8 and 5 x 200: time per shot
//    and per frame, the heap in use, resident memory and what the undo history holds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <chrono>
#include <string>

#include "app/watch/probes.h"
#include "board/column.h"
#include "board/game_manager.h"
#include "board/rules.h"
#include "board/toon.h"
#include "content/scenes.h"
#include "game_state/switches.h"
#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scenes.h"
#include "platform/view.h"
#include "shell/scene_flow.h"

using platform::engine;
using platform::Node;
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
    run.pointer_to(
        engine().view().world_to_screen(board().GridAll_Colunmlist[static_cast<size_t>(c)]->world_position()));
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
                    ClickGridColum* column =
                        board().GridAll_Colunmlist[static_cast<size_t>(c)]->get_script<ClickGridColum>();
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

// ---------------------------------------------------------------- long games

// Allocated bytes, also those of large blocks that malloc maps on their own.
size_t heap_in_use() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

size_t resident_bytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// What the three undo stacks hold on the heap: the heap a copy of them takes.
size_t undo_history_bytes(const GameManager& gm) {
    const size_t before = heap_in_use();
    auto ids = gm.TooneId;
    auto names = gm.TooneParentName;
    auto shots = gm.NewTooneReached;
    const size_t after = heap_in_use();
    benchmark::DoNotOptimize(ids);
    benchmark::DoNotOptimize(names);
    benchmark::DoNotOptimize(shots);
    return after - before;
}

int toons_on_board(const GameManager& gm) {
    int n = 0;
    for (NodeRef tile : gm.GridAllTilesList) n += tile->child_count() > 0;
    return n;
}

// A shot comes to rest in bounded game time. Each link of its chain ends within 1.3 s of its
// merge (the re-check that starts the next link or ends the chain) and takes at least one toon
// off the board (the partners go, the result takes the fetching toon's place), so a chain has
// fewer links than the toons on the board and the shot toon. The rest covers the flight, the
// refill, the goal check a second after the chain and its claim. On a tall board a chain may
// well run for minutes: every link's shift-up moves up to 12 toons in each column, beside new
// neighbours, and the re-check finds one merge among all the toons that ever moved.
constexpr double kLinkSeconds = 1.3;
constexpr double kShotSeconds = 5;

// A long game that does not end: the bot's greedy player shoots when the last shot has come
// to rest and claims every great-job award; and whenever more than half the grid tiles hold a
// toon at rest, the driver takes the largest toon off the board and moves the toons under it
// up one tile at once. That last step is the driver's, not the game's (no animation, no
// merge check): it keeps the board from filling with large toons, so that the game goes on
// as in its middle, with merges and chains, up to any shot.
class LongGame {
public:
    LongGame(int columns, int rows) : columns_(columns), rows_(rows) {
        content::fresh_process();
        content::set_board_shape({columns, rows});
        engine().random().seed_with(11);
        engine().scenes().load_now(content::kPlayScene);
        gm_ = &board();
    }

    GameManager& gm() { return *gm_; }

    // Frames until the board is at rest and takes a shot; false when it is not at rest within
    // the longest time the rules allow (see kLinkSeconds).
    bool settle() {
        const double start = engine().time();
        const double give_up = start + kShotSeconds + kLinkSeconds * (toons_on_board(*gm_) + 1);
        while (engine().time() < give_up) {
            if (platform::active_in_hierarchy(gm_->GreatJobTargetShowDB)) {
                engine().input().click_button(engine().find("ClaimButton"));
            } else if (gm_->IsBoardAtRest() && app::probes::shot_gate_open(*gm_) && !UI_Controller::IsDialogeActive) {
                return true;
            }
            step();
        }
        failure_ = "shot " + std::to_string(shots_) + " did not come to rest within " +
                   std::to_string(static_cast<int>(give_up - start)) + " s of game time";
        return false;
    }

    // One shot, from the press to the rest of the board after it; false when it does not come
    // to rest in time or no column takes the toon.
    bool shot() {
        if (!settle()) return false;
        run_.take_sounds();  // heard, as the window's mixer takes them
        keep_room();
        const int c = app::probes::greedy_column(*gm_);
        if (c < 0) {
            failure_ = "no column takes the toon at shot " + std::to_string(shots_ + 1);
            return false;
        }
        run_.pointer_to(
            engine().view().world_to_screen(gm_->GridAll_Colunmlist[static_cast<size_t>(c)]->world_position()));
        run_.pointer_down();
        step();
        run_.pointer_up();
        step();
        ++shots_;
        return settle();
    }

    int shots() const { return shots_; }
    const std::string& failure() const { return failure_; }  // why shot() returned false
    long frames() const { return frames_; }
    double frame_seconds() const { return frame_seconds_; }  // time spent in the engine's frames

private:
    void step() {
        const auto start = std::chrono::steady_clock::now();
        run_.step();
        frame_seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames_;
    }

    void keep_room() {
        if (toons_on_board(*gm_) * 2 <= columns_ * rows_) return;
        Node* column = nullptr;
        int at = -1, largest = 0;
        for (NodeRef c : gm_->GridAll_Colunmlist)
            for (int j = 0; j < c->child_count(); ++j)
                if (int n = rules::tile_number(c->child(j)); n > largest) largest = n, column = c.get(), at = j;
        NodeRef taken = column->child(at)->child(0);
        taken->detach();
        engine().remove(taken);
        for (int j = at - 1; j >= 0 && column->child(j)->child_count() > 0; --j) {
            NodeRef toon = column->child(j)->child(0);
            toon->set_parent(column->child(j + 1), false);
        }
        step();  // the removal takes effect at the end of the frame
    }

    platform::Headless run_{kFrame};
    GameManager* gm_ = nullptr;
    int columns_, rows_;
    int shots_ = 0;
    std::string failure_;
    long frames_ = 0;
    double frame_seconds_ = 0;
};

// Args: columns, rows, the first shot measured. The game is played up to that shot, then
// kWindow shots are measured: the time of the engine's frames from the press to the rest
// after each (the driver's own looks at the board between frames are left out; the clock is
// the steady one, read around each frame, so run it on a quiet machine, with repetitions).
void BM_ShotInLongGame(benchmark::State& state) {
    constexpr int kWindow = 50;
    const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    const int first = static_cast<int>(state.range(2));
    for (auto _ : state) {
        LongGame game(columns, rows);
        while (game.shots() < first - 1)
            if (!game.shot()) return state.SkipWithError(game.failure().c_str());
        game.settle();
        state.counters["heap_bytes"] = static_cast<double>(heap_in_use());
        state.counters["resident_bytes"] = static_cast<double>(resident_bytes());
        state.counters["undo_bytes"] = static_cast<double>(undo_history_bytes(game.gm()));
        state.counters["undo_snapshots"] = static_cast<double>(game.gm().TooneId.size());
        state.counters["moved_list"] = static_cast<double>(game.gm().MoveUpToonslist.size());
        state.counters["toons"] = toons_on_board(game.gm());
        const long frames_before = game.frames();
        const double seconds_before = game.frame_seconds();
        for (int k = 0; k < kWindow; ++k)
            if (!game.shot()) return state.SkipWithError(game.failure().c_str());
        const double spent = game.frame_seconds() - seconds_before;
        state.SetIterationTime(spent / kWindow);
        const double frames = static_cast<double>(game.frames() - frames_before);
        state.counters["frames_per_shot"] = frames / kWindow;
        state.counters["us_per_frame"] = spent / frames * 1e6;
    }
}
BENCHMARK(BM_ShotInLongGame)
    ->Args({5, 8, 10})
    ->Args({5, 8, 10000})
    ->Args({5, 200, 10})
    ->Args({5, 200, 3000})  // the board about as full as at shot 10,000: what grows with the shots alone
    ->Args({5, 200, 10000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
