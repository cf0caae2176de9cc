// The rules a running game must keep, checked after every frame by the monkey and by
// `toon-merge sim --rules`: the board's (a grid tile holds at most one toon, the holder at
// most one, every toon shows the number of its kind), the player's numbers (never
// negative), the store's (it reads back equal after a flush, and its board is a board of the
// last rest: the board on the tiles at a rest, the one before in a move), and liveness: a board that has
// been still for kStillSeconds with no dialog on screen takes a shot.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class GameManager;

namespace app::watch {

// The first broken rule of each kind, "" when they all hold.
std::string broken_board_rule(const GameManager& gm);
std::string broken_number_rule(const GameManager* gm);
std::string broken_store_rule();

class Watch {
public:
    static constexpr double kStillSeconds = 5.0;
    // One more rule, checked after the others ("" when it holds): tests use it.
    using Rule = std::function<std::string()>;
    explicit Watch(Rule extra_rule = {}) : extra_rule_(std::move(extra_rule)) {}

    // Checks the frame that has just run: "" when every rule holds, else what is wrong.
    std::string after_frame();
    // A fresh process starts: nothing seen yet.
    void reset();
    // Toons were put on the board by hand (a set-up, not a move): the stored board is taken for
    // a rest's again once the game has stored a board of its own.
    void board_set_up();

private:
    std::vector<double> last_;  // what the board looked like after the previous frame
    double quiet_since_ = 0;    // game time since which nothing moved and no dialog showed
    std::map<std::string, std::variant<int, std::string>> checked_store_;  // the store read back last
    // The stored board is a board of the last rest: at a rest the board on the tiles, in a
    // move the one stored at the rest before it.
    std::string broken_rest_rule(const GameManager& gm);
    std::optional<std::map<std::string, std::string>> rest_board_;
    std::optional<std::map<std::string, std::string>> set_up_over_;  // the stored board at the set-up
    Rule extra_rule_;
};

}  // namespace app::watch
