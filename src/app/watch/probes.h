// Reading a running game from outside, as the headless tools (bot, simulator, monkey) need
// it: the board controller, whether a shot can start and whether a dialog is on screen. The
// board's own rules (toon numbers, landings) are board/rules.h.
#pragma once

#include <string>

#include "platform/engine.h"

class GameManager;

namespace app::probes {

// The board controller of the play scene; none in other scenes.
GameManager* board();

// The holder holds its one waiting toon, which is not about to be removed.
bool holder_ready(const GameManager& gm);
// The switches let a shot start, and a toon waits in the holder.
bool shot_gate_open(const GameManager& gm);
// The bot's greedy choice for the holder's toon: a landing next to equal toons first (more
// partners, higher value), then the column with the most room; -1 when none can take it.
int greedy_column(const GameManager& gm);

// The holder's tap area (a press there shoots into the middle column); none outside play.
platform::NodeRef holder_tap_area();

// A press on a column would start a shot now, or a tap on the holder would: the gate is
// open, the column can take the toon, and the press reaches the column (no interface or
// other collider in front of it).
bool player_can_shoot(const GameManager& gm);

// Something on screen waits for the player's answer: a live dialog of the dialog stack, the
// back-key dialog, the great-job dialog, the redeem store, the game-over dialog, an
// advertisement, or the armed magic stick (its glow on). The stack's flag alone is not one:
// with nothing on screen the player sees no dialog.
bool dialog_showing(const GameManager* gm);

// The shared switches and the dialog stack in one line, for messages.
std::string switches();

}  // namespace app::probes
