// `toon-merge bot`: its options, the games on one or more processes, and what it prints.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "app/bot/bot.h"
#include "app/bot/jobs.h"
#include "app/bot/report.h"
#include "app/cli.h"
#include "app/commands.h"

namespace app {

namespace {

constexpr int kMaxGames = 1000000;
constexpr int kMaxJobs = 1024;
constexpr int kMaxGameSeconds = 1000000;
// game_json writes seeds as signed 64-bit numbers, and 2^62 plus at most 999,999 stays well below
// 2^63 - 1.
constexpr uint64_t kMaxSeed = uint64_t{1} << 62;  // seed + games stays a signed 64-bit number

// The three %d in the text take the arguments in order: games, board side, jobs. A new limit in
// the text needs its argument at the same position.
void print_help(std::FILE* to) {
    std::fprintf(to,
                 "usage: toon-merge bot [--games N] [--seed N] [--board CxR] [--max-seconds S] [--tools]\n"
                 "                      [--jobs J] [--json] [--quiet]\n"
                 "\n"
                 "Plays whole games headless on the fixed clock, as fast as the machine allows: it shoots\n"
                 "where equal toons wait (else where there is most room) and claims great-job awards.\n"
                 "\n"
                 "options:\n"
                 "  --games N        how many games (default 10, at most %d)\n"
                 "  --seed N         seed of the first game; game g plays seed + g - 1 (default 1)\n"
                 "  --board CxR      columns and grid tiles per column (default 5x8, 1 to %d each)\n"
                 "  --max-seconds S  a game ends after S seconds of game time (default 3600)\n"
                 "  --tools          also uses undo, the magic stick, the redeem store (redeem, buy undo\n"
                 "                   or magic-stick charges), the back key and pauses, at random moments\n"
                 "  --jobs J         plays on J processes at once (default 1, at most %d); a game's\n"
                 "                   result depends on its seed alone, so J changes nothing but the speed\n"
                 "  --json           prints one JSON document: \"games\", one object a line in game order\n"
                 "                   (seed, end, shots, score, largestToon, gameSeconds, tools used), and\n"
                 "                   \"total\": games by end, each figure and tool as total, mean, median,\n"
                 "                   p10, p90, min and max, gamesByLargestToon, jobs, wallSeconds and\n"
                 "                   gamesPerSecond\n"
                 "  --quiet          the totals only\n"
                 "\n"
                 "Without --json, prints a line per game and a one-line summary. A tool counts when it\n"
                 "took effect: an undo or a magic-stick strike used a charge, a redeem gave cash, a\n"
                 "purchase spent it; the back key and pauses count each time. Game time runs until\n"
                 "the game-over dialog shows. Percentiles are interpolated between the nearest ranks.\n"
                 "\n"
                 "Exits 1 when a game got stuck (a still board, no dialog, no shot accepted, not over)\n"
                 "or broke a board rule (a tile with two toons), or a worker process failed; 2 on a\n"
                 "bad option.\n",
                 kMaxGames, cli::kMaxBoardSide, kMaxJobs);
}

// A whole number from lo to hi.
template <class T>
bool in_range(const std::string& text, T lo, T hi, T& out) {
    // Parsing goes into a local, so `out` keeps its default when the text is bad or out of range.
    // T is deduced from lo, hi and out together, so all three must have one type: that is why the
    // seed's lower bound is written uint64_t{0}.
    T v{};
    if (!cli::parse_number(text, v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// The options after "bot"; nullopt with `error` set on a bad one, with it empty for --help.
std::optional<bot::Options> parse_options(const Args& args, std::string& error) {
    // Starts from the defaults in Options, so an option that is not given keeps its default, and
    // one given twice keeps the last value.
    bot::Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // The empty error is how run_bot tells help from a mistake. Arguments are read left to
            // right, so "--help --games 0" prints the help while "--games 0 --help" reports the
            // bad number.
            error.clear();
            return std::nullopt;
        }
        // The conditional below selects one of three bool fields as an lvalue, so the assignment
        // sets that field itself.
        if (a == "--tools" || a == "--quiet" || a == "--json") {
            (a == "--tools" ? o.tools : a == "--quiet" ? o.quiet : o.json) = true;
            continue;
        }
        // Checked before a value is looked for, so an unknown last option is called unknown and
        // not short of a value. It also leaves --jobs as the one name that can reach the final
        // else: a new option with a value needs a place both here and in the chain.
        if (a != "--games" && a != "--seed" && a != "--board" && a != "--max-seconds" && a != "--jobs") {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = "option " + a + " needs a value";
            return std::nullopt;
        }
        // Takes the next argument whatever it looks like: in "--games --json" the text "--json" is
        // the value, and it fails as a number.
        const std::string& v = args[++i];
        // An int, because only whole seconds are accepted while max_game_seconds is a double.
        int seconds = 0;
        bool ok = true;
        if (a == "--games") {
            ok = in_range(v, 1, kMaxGames, o.games);
            if (!ok) error = "--games needs a whole number from 1 to " + std::to_string(kMaxGames);
        } else if (a == "--seed") {
            ok = in_range(v, uint64_t{0}, kMaxSeed, o.seed);
            if (!ok) error = "--seed needs a whole number from 0 to " + std::to_string(kMaxSeed);
        } else if (a == "--board") {
            ok = cli::parse_board(v, o.columns, o.rows);
            if (!ok) error = "--board needs COLUMNSxROWS, each from 1 to " + std::to_string(cli::kMaxBoardSide);
        } else if (a == "--max-seconds") {
            ok = in_range(v, 1, kMaxGameSeconds, seconds);
            if (ok)
                o.max_game_seconds = seconds;
            else
                error = "--max-seconds needs a whole number of seconds from 1 to " + std::to_string(kMaxGameSeconds);
        } else {
            ok = in_range(v, 1, kMaxJobs, o.jobs);
            if (!ok) error = "--jobs needs a whole number from 1 to " + std::to_string(kMaxJobs);
        }
        // Completes the message of whichever branch failed, for example "--jobs needs a whole
        // number from 1 to 1024, not '0'".
        if (!ok) {
            error += ", not '" + v + "'";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace

// Returns the process's exit code: 2 for a bad option, 1 for a failed run or a stuck game, 0
// otherwise, help included.
int run_bot(const Args& args) {
    std::string error;
    const std::optional<bot::Options> parsed = parse_options(args, error);
    if (!parsed) {
        if (error.empty()) {
            print_help(stdout);
            return 0;
        }
        std::fprintf(stderr, "toon-merge bot: %s\n(toon-merge bot --help for the options)\n", error.c_str());
        return 2;
    }
    const bot::Options& options = *parsed;
    // A steady clock, so a change of the system time during a long run cannot distort the speed
    // figures.
    const auto start = std::chrono::steady_clock::now();
    // play_games calls this in game order while later games may still be running, so the plain
    // output grows during the run. With --json or --quiet nothing is printed until the end.
    const bot::Played played = bot::play_games(options, [&](const bot::GameResult& r) {
        if (options.json || options.quiet) return;
        std::fputs(bot::game_line(options, r).c_str(), stdout);
    });
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Without every result the totals would mislead, so none are printed; game lines already
    // written stay.
    if (!played.error.empty()) {
        std::fprintf(stderr, "toon-merge bot: %s\n", played.error.c_str());
        return 1;
    }
    std::fputs(options.json ? bot::document_json(options, played.results, wall).c_str()
                            : bot::summary_line(played.results, wall).c_str(),
               stdout);
    // Looked at after the totals are out, so a run with a stuck game still reports in full. A game
    // that hit the time limit does not change the exit code.
    for (const bot::GameResult& r : played.results)
        if (r.end == bot::End::Stuck) return 1;
    return 0;
}

}  // namespace app
