// The bot: plays whole games headless on the fixed clock, as fast as the machine allows,
// and reports what happened. It shoots like a player (pointer over a column, press,
// release), claims great-job awards, and watches for a board that is still with no dialog
// open yet neither takes a shot nor is over: that is a stuck game, reported as a failure.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/watch/probes.h"
#include "app/watch/watch.h"
#include "board/app_controller.h"
#include "board/game_manager.h"
#include "content/scenes.h"
#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/scenes.h"
#include "platform/view.h"
#include "shell/ui_controller.h"

namespace app {

namespace {

using platform::engine;
using platform::Node;
using platform::NodeRef;

struct Options {
    int games = 10;
    uint64_t seed = 1;
    double max_game_seconds = 3600;
    content::BoardShape shape;
    bool quiet = false;
    bool tools = false;  // also uses undo, the magic stick, the store, the back key and pauses
};

struct GameResult {
    int shots = 0;
    int score = 0;
    int best_number = 0;
    double game_seconds = 0;
    bool over = false;
    bool stuck = false;
    std::string stuck_state;
};

using probes::tile_number;
using probes::toon_number;

bool dialog_open(const GameManager& gm) {
    return UI_Controller::IsDialogeActive || platform::active_in_hierarchy(gm.GreatJobTargetShowDB) ||
           platform::active_in_hierarchy(gm.RedeemStoreDB);
}

void shoot(platform::Headless& run, const GameManager& gm, int column) {
    Node* col = gm.GridAll_Colunmlist[static_cast<size_t>(column)].get();
    run.pointer_to(engine().view().world_to_screen(col->world_position()));
    run.pointer_down();
    run.step();
    run.pointer_up();
    run.step();
}

bool click(const char* name) {
    NodeRef b = engine().find(name);
    if (!b) return false;
    engine().input().click_button(b);
    return true;
}

void tap_world(platform::Headless& run, platform::Vec3 where) {
    run.pointer_to(engine().view().world_to_screen(where));
    run.pointer_down();
    run.step();
    run.pointer_up();
    run.step();
}

// One move of a player who uses everything the play screen offers, at random moments,
// also while a shot is still flying or a chain is running.
void random_tool_move(platform::Headless& run, const GameManager& gm, platform::Random& rng) {
    run.run_frames(rng.range(0, 40));
    switch (rng.range(0, 6)) {
        case 0:
            click("UndoButton");
            break;
        case 1: {
            click("MagicStickBtn");
            run.run_frames(rng.range(0, 20));
            std::vector<NodeRef> toons;
            for (NodeRef tile : gm.GridAllTilesList)
                if (tile->child_count() > 0) toons.push_back(tile->child(0));
            if (!toons.empty()) tap_world(run, toons[static_cast<size_t>(rng.range(0, static_cast<int>(toons.size())))]->world_position());
            if (rng.range(0, 4) == 0) click("MagicStickBtn");  // changes its mind
            break;
        }
        case 2:
            click("StoreButton");
            run.run_frames(rng.range(1, 10));
            click("RedeemButton");
            click(rng.range(0, 2) ? "BuyUndoButton" : "BuyMagicButton");
            click("RedeemCloseButton");
            break;
        case 3:
            run.key(platform::kBackKey);
            run.run_frames(rng.range(1, 30));
            if (!click("ResumeButton")) run.key(platform::kBackKey);
            break;
        case 4:
            engine().pause(true);
            run.step();
            engine().pause(false);
            break;
        default:
            break;
    }
    run.step();
}

GameResult play_one(const Options& opt, uint64_t seed) {
    content::fresh_process();
    content::set_board_shape(opt.shape);
    engine().random().seed_with(seed);
    engine().scenes().load_now(content::kPlayScene);
    platform::Headless run;
    platform::Random rng(seed * 7919 + 13);
    GameResult result;
    double waiting_since = engine().time();
    while (engine().time() < opt.max_game_seconds) {
        GameManager* gm = probes::board();
        if (!gm) break;
        if (std::string broken = watch::broken_board_rule(*gm); !broken.empty()) {
            result.stuck = true;
            result.stuck_state = broken + " at " + std::to_string(engine().time()) + " s";
            break;
        }
        if (AppController::IsGameOverFound) {
            run.run_seconds(5);  // the clearing and the dialog
            result.over = true;
            break;
        }
        if (platform::active_in_hierarchy(gm->GreatJobTargetShowDB)) {
            click("ClaimButton");
            run.step();
            continue;
        }
        if (UI_Controller::IsDialogeActive && !UI_Controller::CurrenOpenDe.empty()) {
            run.key(platform::kBackKey);  // whatever the tools left open
            run.step();
            continue;
        }
        if (AppController::IsMagicSericeOn && !AppController::IsTooneDestoryServiceOn &&
            engine().time() - waiting_since > 5) {
            click("MagicStickBtn");  // armed for a while without a choice: disarm
            run.step();
            waiting_since = engine().time();
            continue;
        }
        if (!dialog_open(*gm) && probes::shot_gate_open(*gm)) {
            int column = probes::greedy_column(*gm);
            if (column >= 0) {
                for (NodeRef tile : gm->GridAllTilesList)
                    result.best_number = std::max(result.best_number, tile_number(tile));
                shoot(run, *gm, column);
                ++result.shots;
                if (opt.tools && rng.range(0, 4) == 0) random_tool_move(run, *gm, rng);
                waiting_since = engine().time();
                continue;
            }
        }
        run.step();
        if (engine().time() - waiting_since > 30 && !dialog_open(*gm) && !AppController::IsGameOverFound) {
            result.stuck = true;
            result.stuck_state = probes::switches();
            break;
        }
    }
    if (GameManager* gm = probes::board()) {
        result.score = gm->TotalInGameTrophy;
    }
    result.game_seconds = engine().time();
    return result;
}

bool parse_int(const std::string& s, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (s.empty() || *end || errno || v < lo || v > hi) return false;
    out = v;
    return true;
}

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: toon-merge bot [--games N] [--seed N] [--board CxR] [--max-seconds S] [--tools] [--quiet]\n"
                 "  plays N games (default 10) headless and prints one line per game and a summary;\n"
                 "  --tools also uses undo, the magic stick, the store, the back key and pauses;\n"
                 "  exits 1 when a game got stuck (still board, no dialog, no shot accepted, not over)\n");
}

}  // namespace

int run_bot(const Args& args) {
    Options opt;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "toon-merge bot: %s needs a value\n", name);
                return std::nullopt;
            }
            return args[++i];
        };
        long long v = 0;
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (a == "--quiet") {
            opt.quiet = true;
        } else if (a == "--tools") {
            opt.tools = true;
        } else if (a == "--games") {
            auto s = value("--games");
            if (!s || !parse_int(*s, 1, 1000000, v)) {
                std::fprintf(stderr, "toon-merge bot: --games takes a whole number from 1 to 1000000\n");
                return 2;
            }
            opt.games = static_cast<int>(v);
        } else if (a == "--seed") {
            auto s = value("--seed");
            if (!s || !parse_int(*s, 0, (1LL << 62), v)) {
                std::fprintf(stderr, "toon-merge bot: --seed takes a non-negative whole number\n");
                return 2;
            }
            opt.seed = static_cast<uint64_t>(v);
        } else if (a == "--max-seconds") {
            auto s = value("--max-seconds");
            if (!s || !parse_int(*s, 1, 1000000, v)) {
                std::fprintf(stderr, "toon-merge bot: --max-seconds takes a whole number of seconds\n");
                return 2;
            }
            opt.max_game_seconds = static_cast<double>(v);
        } else if (a == "--board") {
            auto s = value("--board");
            long long c = 0, r = 0;
            size_t x = s ? s->find('x') : std::string::npos;
            if (!s || x == std::string::npos || !parse_int(s->substr(0, x), 1, 20, c) ||
                !parse_int(s->substr(x + 1), 1, 20, r)) {
                std::fprintf(stderr, "toon-merge bot: --board takes CxR, e.g. 5x8 (1 to 20 each)\n");
                return 2;
            }
            opt.shape = {static_cast<int>(c), static_cast<int>(r)};
        } else {
            std::fprintf(stderr, "toon-merge bot: unknown option '%s'\n", a.c_str());
            usage(stderr);
            return 2;
        }
    }
    auto start = std::chrono::steady_clock::now();
    int stuck = 0, over = 0;
    long long shots = 0, score = 0, best = 0;
    double game_time = 0;
    for (int g = 0; g < opt.games; ++g) {
        GameResult r = play_one(opt, opt.seed + static_cast<uint64_t>(g));
        shots += r.shots;
        score += r.score;
        best = std::max<long long>(best, r.best_number);
        game_time += r.game_seconds;
        over += r.over;
        stuck += r.stuck;
        if (!opt.quiet)
            std::printf("game %d: seed %llu, %d shots, score %d, best toon %d, %.0f s of play, %s%s%s\n", g + 1,
                        static_cast<unsigned long long>(opt.seed + static_cast<uint64_t>(g)), r.shots, r.score,
                        r.best_number, r.game_seconds, r.over ? "game over" : (r.stuck ? "STUCK" : "time limit"),
                        r.stuck ? ": " : "", r.stuck_state.c_str());
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("{\"games\":%d,\"over\":%d,\"stuck\":%d,\"shots\":%lld,\"meanScore\":%.1f,\"bestToon\":%lld,"
                "\"playSeconds\":%.0f,\"wallSeconds\":%.2f,\"speedup\":%.0f}\n",
                opt.games, over, stuck, shots, static_cast<double>(score) / opt.games, best, game_time, wall,
                wall > 0 ? game_time / wall : 0.0);
    return stuck ? 1 : 0;
}

}  // namespace app
