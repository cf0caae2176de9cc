/*
 * Turns game results into text and leaves the printing to the caller. game_line and summary_line
 * make single lines (the summary is itself in JSON form), while document_json joins one game_json
 * per game with totals_json. In the totals, the figures and the tool counts go through the same
 * write_summary, fed by a function that picks one number from a result. Games are counted from 0
 * inside and from 1 in the output.
 */
#include "app/bot/report.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "app/bot/stats.h"
#include "app/sim/dump.h"

namespace app::bot {

namespace {

const char* end_name(End end) {
    switch (end) {
        case End::GameOver: return "game over";
        case End::Stuck: return "stuck";
        case End::TimeLimit: return "time limit";
    }
    return "";
}

// A game's figures by name, in the order they are reported.
using Figure = std::function<double(const GameResult&)>;
// Built once, on first use. An entry added here shows up in the totals by itself, but game_json
// names its fields one by one and needs its own line.
const std::vector<std::pair<const char*, Figure>>& figures() {
    static const std::vector<std::pair<const char*, Figure>> list{
        {"shots", [](const GameResult& r) { return r.shots; }},
        {"score", [](const GameResult& r) { return r.score; }},
        {"largestToon", [](const GameResult& r) { return r.largest_toon; }},
        {"gameSeconds", [](const GameResult& r) { return r.game_seconds; }},
    };
    return list;
}

// Writes one object as a value, so the caller must have written its key just before.
void write_summary(sim::Json& json, const std::vector<GameResult>& results, const Figure& figure) {
    std::vector<double> values;
    values.reserve(results.size());
    for (const GameResult& r : results) values.push_back(figure(r));
    const Summary s = summarize(std::move(values));
    json.object();
    json.key("total").value(s.total).key("mean").value(s.mean).key("median").value(s.median);
    json.key("p10").value(s.p10).key("p90").value(s.p90).key("min").value(s.min).key("max").value(s.max);
    json.end();
}

int count_ends(const std::vector<GameResult>& results, End end) {
    return static_cast<int>(
        std::count_if(results.begin(), results.end(), [&](const GameResult& r) { return r.end == end; }));
}

}  // namespace

std::string game_line(const Options& options, const GameResult& r) {
    // Holds the fixed fields; the stuck state has no set length and is appended outside the
    // buffer, where it cannot be cut.
    char line[256];
    std::snprintf(line, sizeof line, "game %d: seed %llu, %d shots, score %d, best toon %d, %.0f s of play, %s",
                  r.game + 1, static_cast<unsigned long long>(seed_of(options, r.game)), r.shots, r.score,
                  r.largest_toon, r.game_seconds, r.end == End::Stuck ? "STUCK" : end_name(r.end));
    return line + (r.end == End::Stuck ? ": " + r.stuck_state : "") + "\n";
}

std::string summary_line(const std::vector<GameResult>& results, double wall) {
    // Wider than int because the sums run over up to a million games: at a score of 3088 each that
    // is 3,088,000,000, past the 32-bit int limit of 2,147,483,647.
    long long shots = 0, score = 0;
    int best = 0;
    double game_time = 0;
    for (const GameResult& r : results) {
        shots += r.shots;
        score += r.score;
        best = std::max(best, r.largest_toon);
        game_time += r.game_seconds;
    }
    char line[512];
    // Games stopped by the time limit have no field here, so over and stuck can add up to less
    // than games. The speedup is play time over wall time: 2000 s played in 10 s gives 200.
    std::snprintf(line, sizeof line,
                  "{\"games\":%zu,\"over\":%d,\"stuck\":%d,\"shots\":%lld,\"meanScore\":%.1f,\"bestToon\":%d,"
                  "\"playSeconds\":%.0f,\"wallSeconds\":%.2f,\"speedup\":%.0f}\n",
                  results.size(), count_ends(results, End::GameOver), count_ends(results, End::Stuck), shots,
                  results.empty() ? 0.0 : static_cast<double>(score) / static_cast<double>(results.size()), best,
                  game_time, wall, wall > 0 ? game_time / wall : 0.0);
    return line;
}

std::string game_json(const Options& options, const GameResult& r) {
    sim::Json json;
    json.object();
    json.key("game").value(r.game + 1);
    json.key("seed").value(static_cast<long long>(seed_of(options, r.game)));
    json.key("end").value(end_name(r.end));
    json.key("shots").value(r.shots).key("score").value(r.score).key("largestToon").value(r.largest_toon);
    json.key("gameSeconds").value(r.game_seconds);
    // kToolNames must stay in the order of Tool, as the same index picks both name and count.
    json.key("tools").object();
    for (int t = 0; t < kToolCount; ++t)
        json.key(kToolNames[static_cast<size_t>(t)]).value(r.tools[static_cast<size_t>(t)]);
    json.end();
    if (r.end == End::Stuck) json.key("stuckState").value(r.stuck_state);
    json.end();
    return json.text();
}

std::string totals_json(const Options& options, const std::vector<GameResult>& results, double wall) {
    sim::Json json;
    json.object();
    json.key("games").value(static_cast<int>(results.size()));
    json.key("gameOver").value(count_ends(results, End::GameOver));
    json.key("stuck").value(count_ends(results, End::Stuck));
    json.key("timeLimit").value(count_ends(results, End::TimeLimit));
    for (const auto& [name, figure] : figures()) {
        json.key(name);
        write_summary(json, results, figure);
    }
    json.key("tools").object();
    for (size_t t = 0; t < kToolCount; ++t) {
        json.key(kToolNames[t]);
        write_summary(json, results, [t](const GameResult& r) { return r.tools[t]; });
    }
    json.end();
    // Keyed by number, so 64 comes before 128; text keys would sort "128" first.
    std::map<int, int> by_largest;
    for (const GameResult& r : results) ++by_largest[r.largest_toon];
    json.key("gamesByLargestToon").object();
    for (const auto& [toon, games] : by_largest) json.key(std::to_string(toon)).value(games);
    json.end();
    json.key("jobs").value(options.jobs);
    json.key("wallSeconds").value(wall);
    json.key("gamesPerSecond").value(wall > 0 ? static_cast<double>(results.size()) / wall : 0.0);
    json.end();
    return json.text();
}

std::string document_json(const Options& options, const std::vector<GameResult>& results, double wall) {
    // Joined by hand to put each game on its own line. The separator goes before an element, a
    // bare line break for the first and a comma with a line break for the others, so no comma
    // follows the last game.
    std::string out = "{";
    if (!options.quiet) {
        out += "\"games\":[";
        for (size_t i = 0; i < results.size(); ++i) out += (i ? ",\n" : "\n") + game_json(options, results[i]);
        out += "\n],\n";
    }
    return out + "\"total\":" + totals_json(options, results, wall) + "}\n";
}

}  // namespace app::bot
