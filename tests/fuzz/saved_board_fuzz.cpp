// The saved-board restore on hostile stored values. Each line of the input is one entry of
// the store: "KEY=TEXT" stores a text, "KEY:NUMBER" an int; only the saved board's keys
// ("SaveValue", "GridTile<index>") are taken. The play scene starts on that store, the board
// is restored and a shot is played into it; after every frame the game's rules must hold
// (app/watch: no tile with two toons, every toon of its kind's number, the store sound ...).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/watch/probes.h"
#include "app/watch/watch.h"
#include "board/game_manager.h"
#include "content/scenes.h"
#include "game_state/player_numbers.h"
#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/view.h"

namespace {

using platform::engine;

void store_entry(std::string_view line) {
    const size_t at = line.find_first_of("=:");
    if (at == std::string_view::npos) return;
    const std::string key(line.substr(0, at));
    if (key != "SaveValue" && key.rfind("GridTile", 0) != 0) return;
    const std::string_view value = line.substr(at + 1);
    if (line[at] == '=') {
        engine().prefs().set_text(key, std::string(value));
    } else if (const auto number = player_numbers::parse_int(value)) {
        engine().prefs().set_int(key, *number);
    }
}

// One frame, followed by the rules.
void checked_step(platform::Headless& run, app::watch::Watch& watch) {
    run.step();
    if (const std::string broken = watch.after_frame(); !broken.empty()) {
        std::fprintf(stderr, "broken rule at %.3f s: %s\n", engine().time(), broken.c_str());
        std::abort();
    }
    if (!app::probes::board()) {
        std::fprintf(stderr, "the play scene has no board at %.3f s\n", engine().time());
        std::abort();
    }
}

// Frames until the board is at rest (a shot may start, every toon in its place) or `most`
// frames have run.
const GameManager& run_to_rest(platform::Headless& run, app::watch::Watch& watch, int most) {
    for (int frame = 1;; ++frame) {
        checked_step(run, watch);
        const GameManager& gm = *app::probes::board();
        if ((app::probes::shot_gate_open(gm) && gm.IsBoardAtRest()) || frame == most) return gm;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    content::fresh_process();
    engine().prefs().set_int("MessagePopUp", 1);  // a returning player: no first-run bonus
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= input.size();) {
        const size_t end = std::min(input.find('\n', start), input.size());
        store_entry(input.substr(start, end - start));
        start = end + 1;
    }

    engine().scenes().load_now(content::kPlayScene);
    platform::Headless run;
    app::watch::Watch watch;
    watch.reset();
    const GameManager& gm = run_to_rest(run, watch, 60);
    // A shot into a column the input picks, played until its chain is over.
    const auto& columns = gm.GridAll_Colunmlist;
    run.pointer_to(engine().view().world_to_screen(columns[size % columns.size()]->world_position()));
    run.pointer_down();
    checked_step(run, watch);
    run.pointer_up();
    checked_step(run, watch);
    run_to_rest(run, watch, 900);
    return 0;
}
