// Many games on several processes at once. The engine and the game's switches are
// process-wide, so each worker is a process of its own (forked, with nothing played yet):
// it takes the next game number from a counter the workers share and sends each result
// back over a pipe as one line. A game starts from a fresh process state and its seed, so
// which worker plays it changes nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bot/bot.h"

namespace app::bot {

struct Played {
    std::vector<GameResult> results;  // by game
    std::string error;                // a worker that failed, and the games it left unplayed
};

// Plays options.games games on options.jobs processes (in this process for one job);
// `in_order` is told each result in game order as soon as the games before it are in.
Played play_games(const Options& options, const std::function<void(const GameResult&)>& in_order);

// A result as one line of text (newline included) and back, exactly.
std::string result_line(const GameResult& result);
std::optional<GameResult> parse_result_line(std::string_view line);

}  // namespace app::bot
