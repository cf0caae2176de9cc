// The bot: plays whole games headless on the fixed clock, as fast as the machine allows.
// It shoots like a player (pointer over a column, press, release), claims great-job awards,
// and watches for a board that is still with no dialog open yet neither takes a shot nor is
// over: that is a stuck game. A game's result depends on its seed alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class GameManager;

namespace app::bot {

struct Options {
    int games = 10;
    uint64_t seed = 1;  // game g (0 = first) plays seed + g
    double max_game_seconds = 3600;
    int columns = 5, rows = 8;
    bool tools = false;  // also uses undo, the magic stick, the store, the back key and pauses
    bool quiet = false;  // the totals only
    bool json = false;
    int jobs = 1;  // processes playing at once
};

// What the tools mode did in a game, counted where it took effect: an undo or a magic-stick
// strike used a charge, a redeem turned trophies into cash, a purchase spent cash.
enum Tool { kUndo, kMagicStick, kRedeem, kBuyUndo, kBuyMagic, kBackKey, kPause, kToolCount };
inline constexpr std::array<const char*, kToolCount> kToolNames{"undo",     "magicStick", "redeem", "buyUndo",
                                                                "buyMagic", "backKey",    "pause"};

enum class End { GameOver, Stuck, TimeLimit };

struct GameResult {
    int game = 0;  // 0 = first
    int shots = 0;
    int score = 0;            // trophies of the game
    int largest_toon = 0;     // the highest toon number on the board
    double game_seconds = 0;  // on the game clock, until the game-over dialog shows
    End end = End::TimeLimit;
    std::string stuck_state;  // what the board looked like, for a stuck game
    std::array<int, kToolCount> tools{};

    bool operator==(const GameResult&) const = default;
};

// The verdict of a stuck game: for kStuckSeconds no shot was taken and the board's toons did
// not change. A chain that keeps merging is no stuck game, however long it runs: on a tall,
// full board one shot can start a chain of a hundred merges or more, at 1.3 s each.
class StuckWatch {
public:
    static constexpr double kStuckSeconds = 30;
    // The player moved (a shot, a disarmed stick): the count starts again from this board.
    void moved(const GameManager& gm, double now);
    // After a frame without a dialog: true once the game has been stuck for kStuckSeconds.
    bool stuck(const GameManager& gm, double now);

private:
    static std::vector<int> toons(const GameManager& gm);  // the numbers of the tiles and the holder
    double since_ = 0;
    std::vector<int> seen_;
};

uint64_t seed_of(const Options& options, int game);

// Plays game `game` of these options in this process, from a fresh process state.
GameResult play_game(const Options& options, int game);

}  // namespace app::bot
