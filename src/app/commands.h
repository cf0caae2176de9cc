// The commands of the toon-merge program.
#pragma once

#include <string>
#include <vector>

namespace app {

using Args = std::vector<std::string>;

int run_play(const Args& args);    // the game in a window
int run_sim(const Args& args);     // a scenario script, headless, on the fixed clock
int run_bot(const Args& args);     // whole games played by a bot, headless
int run_monkey(const Args& args);  // random player actions, headless, with the game's rules checked
int run_icon(const Args& args);    // the game's icon as a PNG file, for packages and web pages

}  // namespace app
