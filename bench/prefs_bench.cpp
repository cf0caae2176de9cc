// What a rest costs: the flush of the preference store (serialise, write the temporary file,
// sync it, rename it over the store, sync the folder) and the whole rest on a full 5 x 8
// board (write the saved board, then flush). The file lives in the temporary folder
// (TMPDIR, else /tmp): its file system decides the price of the two syncs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "board/game_manager.h"
#include "board/toon.h"
#include "content/scenes.h"
#include "game_state/store_keys.h"
#include "platform/backends/headless/headless.h"
#include "platform/backends/posix/prefs_file.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scenes.h"

using platform::engine;

namespace {

// A fresh folder for the store, removed at the end.
struct StoreFolder {
    std::filesystem::path dir;
    StoreFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "toon-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
    }
    ~StoreFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string file() const { return (dir / "prefs").string(); }
};

// The store of a player in the middle of a game on a full board.
void fill_like_a_game(platform::Prefs& prefs) {
    for (int i = 0; i < 40; ++i)
        prefs.set_text("GridTile" + std::to_string(i), "GridTile_c" + std::to_string(i % 5) + "_r" +
                                                           std::to_string(7 - i / 5) + "," + std::to_string(i % 12));
    for (const char* key : {"SaveValue", "MessagePopUp", "UndoUseValue", "MagicUseValue", "CashValue",
                            "AllTrophiesInGame", "Rated", "FirstTime", "RateCountervalue", "Musicvalue"})
        prefs.set_int(key, 12345);
}

// The part of a flush that is only work in memory.
void BM_Serialize(benchmark::State& state) {
    platform::Prefs prefs;
    fill_like_a_game(prefs);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = platform::Prefs::serialize(prefs.all());
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetLabel(std::to_string(bytes) + " bytes");
}

void BM_Flush(benchmark::State& state) {
    StoreFolder folder;
    platform::Prefs prefs;
    prefs.attach(platform::prefs_file(folder.file()), nullptr);
    fill_like_a_game(prefs);
    int n = 0;
    for (auto _ : state) {
        prefs.set_int("AllTrophiesInGame", ++n);
        if (!prefs.flush()) state.SkipWithError("flush failed");
    }
}

// One rest of the play scene: the saved board of 40 toons written, then the flush.
void BM_RestOnAFullBoard(benchmark::State& state) {
    StoreFolder folder;
    content::fresh_process();
    engine().prefs().attach(platform::prefs_file(folder.file()), nullptr);
    engine().scenes().load_now(content::kPlayScene);
    platform::Headless run;
    run.step();
    GameManager& gm = *engine().find("GameManager")->get_script<GameManager>();
    int id = 0;
    for (platform::NodeRef tile : gm.GridAllTilesList) gm.GridTooneInit_AfterSaveOnApplicationQuite(id++ % 12, tile);
    run.step();
    for (auto _ : state) gm.SaveGameAtRest();
    state.SetLabel(std::to_string(engine().prefs().all().size()) + " keys");
    engine().prefs().detach();
}

// A store someone filled with 120,000 keys of no use (about 4 MB): every flush rewrote and
// synced it whole (arg 0, no limit) before the store kept to its limit (arg 1: the first flush,
// before the loop, drops what lies past it).
void BM_FlushOfAFilledStore(benchmark::State& state) {
    StoreFolder folder;
    platform::Prefs prefs;
    if (state.range(0)) prefs.limit_size(store_keys::kLargestStore, store_keys::used_by_game);
    prefs.attach(platform::prefs_file(folder.file()), nullptr);
    fill_like_a_game(prefs);
    for (int i = 0; i < 120000; ++i) prefs.set_text("Junk" + std::to_string(i), std::string(24, 'x'));
    prefs.flush();
    int n = 0;
    for (auto _ : state) {
        prefs.set_int("AllTrophiesInGame", ++n);
        if (!prefs.flush()) state.SkipWithError("flush failed");
    }
    state.SetLabel(std::to_string(prefs.all().size()) + " keys");
}

}  // namespace

BENCHMARK(BM_Serialize);
BENCHMARK(BM_FlushOfAFilledStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flush)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestOnAFullBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
