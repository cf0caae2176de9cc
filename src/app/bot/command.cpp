// `toon-merge bot`: its options, the games on one or more processes, and what it prints.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/bot/bot.h"
#include "app/bot/jobs.h"
#include "app/bot/report.h"
#include "app/cli.h"
#include "app/commands.h"
#include "app/options/command_line.h"

namespace app {

namespace {

constexpr int kMaxGames = 1000000;
constexpr int kMaxJobs = 1024;
constexpr int kMaxGameSeconds = 1000000;
// The largest seed played is 2^62 + 999,999, below 2^63, so the JSON report can write it as a long
// long.
constexpr uint64_t kMaxSeed = uint64_t{1} << 62;  // seed + games stays a signed 64-bit number

// A whole number from lo to hi.
template <class T>
bool in_range(const std::string& text, T lo, T hi, T& out) {
    // Parsed into a local first, so a refused text leaves the default in `out`. "-3" parses for an
    // int and then fails on `lo`, while for an unsigned T it does not parse at all.
    T v{};
    if (!cli::parse_number(text, v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A check that keeps a whole number from lo to hi.
template <class T>
cli::CommandLine::Take whole(const char* name, T lo, T hi, T& into, const char* what = "a whole number") {
    // Returns an empty string when the value is taken, else the message: "0" for --jobs gives
    // "--jobs needs a whole number from 1 to 1024, not '0'". The lambda copies just the pointers
    // `name` and `what` and holds `into` by reference, so the texts and the option field must
    // outlive the check.
    return [=, &into](const std::string& v) {
        if (in_range(v, lo, hi, into)) return std::string();
        return std::string(name) + " needs " + what + " from " + std::to_string(lo) + " to " + std::to_string(hi) +
               ", not '" + v + "'";
    };
}

// The options, read into `o`.
void define(cli::CommandLine& line, bot::Options& o) {
    line.option("--games", "N", whole("--games", 1, kMaxGames, o.games),
                "how many games (default 10, at most " + std::to_string(kMaxGames) + ")");
    // uint64_t{0} gives `lo` the type of kMaxSeed and o.seed; a plain 0 is an int, and T could not
    // be deduced.
    line.option("--seed", "N", whole("--seed", uint64_t{0}, kMaxSeed, o.seed),
                "seed of the first game; game g plays seed + g - 1 (default 1)");
    line.option(
        "--board", "CxR", cli::board_value(o.columns, o.rows),
        "columns and grid tiles per column (default 5x8, 1 to " + std::to_string(cli::kMaxBoardSide) + " each)");
    line.option(
        "--max-seconds", "S",
        [&o](const std::string& v) {
            // Goes through an int because the field is a double: "12.5" is refused, since the
            // parser stops at the point and the text must be used up.
            int seconds = 0;
            if (!in_range(v, 1, kMaxGameSeconds, seconds))
                return "--max-seconds needs a whole number of seconds from 1 to " + std::to_string(kMaxGameSeconds) +
                       ", not '" + v + "'";
            o.max_game_seconds = seconds;
            return std::string();
        },
        "a game ends after S seconds of game time (default 3600)");
    line.flag("--tools", o.tools,
              "also uses undo, the magic stick, the redeem store (redeem, buy undo\n"
              "or magic-stick charges), the back key and pauses, at random moments");
    line.option("--jobs", "J", whole("--jobs", 1, kMaxJobs, o.jobs),
                "plays on J processes at once (default 1, at most " + std::to_string(kMaxJobs) +
                    "); a game's\n"
                    "result depends on its seed alone, so J changes nothing but the speed");
    line.flag("--json", o.json,
              "prints one JSON document: \"games\", one object a line in game order\n"
              "(seed, end, shots, score, largestToon, gameSeconds, tools used), and\n"
              "\"total\": games by end, each figure and tool as total, mean, median,\n"
              "p10, p90, min and max, gamesByLargestToon, jobs, wallSeconds and\n"
              "gamesPerSecond");
    line.flag("--quiet", o.quiet, "the totals only");
}

constexpr const char* kUsage =
    "[--games N] [--seed N] [--board CxR] [--max-seconds S] [--tools]\n"
    "                      [--jobs J] [--json] [--quiet]";
constexpr const char* kAbout =
    "Plays whole games headless on the fixed clock, as fast as the machine allows: it shoots\n"
    "where equal toons wait (else where there is most room) and claims great-job awards.";
constexpr const char* kFooter =
    "Without --json, prints a line per game and a one-line summary. A tool counts when it\n"
    "took effect: an undo or a magic-stick strike used a charge, a redeem gave cash, a\n"
    "purchase spent it; the back key and pauses count each time. Game time runs until\n"
    "the game-over dialog shows. Percentiles are interpolated between the nearest ranks.\n"
    "\n"
    "Exits 1 when a game got stuck (a still board, no dialog, no shot accepted, not over)\n"
    "or broke a board rule (a tile with two toons), or a worker process failed; 2 on a\n"
    "bad option.\n";

}  // namespace

int run_bot(const Args& args) {
    bot::Options parsed;
    cli::CommandLine line("bot", kUsage, kAbout, kFooter);
    define(line, parsed);
    if (std::string error; !line.parse(args, error)) return line.help_or_refuse(error);
    const bot::Options& options = parsed;
    // A steady clock, so a change of the system time during a long run cannot distort the speed
    // figures.
    const auto start = std::chrono::steady_clock::now();
    // The callback gets results in game order, whichever process finishes first, so the lines come
    // out in order. It prints nothing with --json, which keeps stdout a single document.
    const bot::Played played = bot::play_games(options, [&](const bot::GameResult& r) {
        if (options.json || options.quiet) return;
        std::fputs(bot::game_line(options, r).c_str(), stdout);
    });
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A failed worker ends the command before any totals, as they would cover only part of the
    // games; game lines already printed stay.
    if (!played.error.empty()) {
        std::fprintf(stderr, "toon-merge bot: %s\n", played.error.c_str());
        return 1;
    }
    // With --json, quiet is left to document_json, which drops the game list. Without --json the
    // summary line is printed either way.
    std::fputs(options.json ? bot::document_json(options, played.results, wall).c_str()
                            : bot::summary_line(played.results, wall).c_str(),
               stdout);
    // A broken board rule also ends as End::Stuck in play_game, so this covers both cases. Games
    // that ran into the time limit leave the status at 0.
    for (const bot::GameResult& r : played.results)
        if (r.end == bot::End::Stuck) return 1;
    return 0;
}

}  // namespace app
