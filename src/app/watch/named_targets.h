// What a player can press now, each with the words a screen reader says for it: the targets
// on screen (targets.h) named from the game's own texts, the columns with what lies in them,
// the toons only while the magic stick waits for one, and the volume sliders; only those a
// press at their middle reaches (none under a dialog). The page mirrors them as buttons and
// sliders.
#pragma once

#include <string>
#include <vector>

#include "app/watch/targets.h"
#include "platform/node.h"

class GameManager;

namespace app::watch {

struct NamedTarget {
    Target target;      // where it lies, in screen pixels; kind "slider" for a volume slider
    std::string label;  // "Play again", "Column 3: top toon 16, 5 free", "Music volume"
    float value = 0;    // a slider's place along its track, 0 to 1
};

std::vector<NamedTarget> named_targets();

// The words for a column ("Column 3: top toon 16, 5 free") and for a toon the magic stick may
// strike ("Toon 16 in column 3").
std::string column_label(const GameManager& gm, int index);
std::string toon_label(const GameManager& gm, const platform::Node& toon);

// The words for one button node: its caption, else the texts inside it, else a name from its
// icon ("Undo, 2 left"). "" for a node that is not a button.
std::string button_label(const std::string& node_name);

}  // namespace app::watch
