// What `toon-merge bot` prints: a line per game and a one-line summary for people, or one
// JSON document with every game and the totals.
#pragma once

#include <string>
#include <vector>

#include "app/bot/bot.h"

namespace app::bot {

// "game 3: seed 3, 133 shots, score 3088, best toon 1024, 197 s of play, game over"
std::string game_line(const Options& options, const GameResult& result);
std::string summary_line(const std::vector<GameResult>& results, double wall_seconds);

// A game as one JSON object, and the totals: counts of endings, then shots, score, largest
// toon, game time and each tool as total, mean, median, p10, p90, min and max; how many
// games ended at each largest toon; the speed.
std::string game_json(const Options& options, const GameResult& result);
std::string totals_json(const Options& options, const std::vector<GameResult>& results, double wall_seconds);
// {"games":[ one game a line ],"total":{...}}, or {"total":{...}} when quiet.
std::string document_json(const Options& options, const std::vector<GameResult>& results, double wall_seconds);

}  // namespace app::bot
