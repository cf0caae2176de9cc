// The rules of the board as pure functions: they read the board and change nothing. The board,
// the player tools, the watch over a running game, the bot, the monkey and the simulator's dump
// ask these, so a rule is written once. A column's child 0 is its bottom tile (where shots
// come in); a tile's toon is its first child.
#pragma once

#include <span>
#include <vector>

#include "platform/node.h"

class GridTiles;

namespace rules {

using platform::Node;
using platform::NodeRef;

// The face value of a toon node (2, 4, 8 ...); 0 for none or a node that is no toon.
int toon_number(NodeRef toon);
// The face value of a tile's toon; 0 when the tile is empty.
int tile_number(NodeRef tile);

// Two toons are equal when they show the same number; a missing toon equals none.
bool equal_toons(NodeRef a, NodeRef b);
// The tile holds a toon numbered `number` (never true for 0).
bool holds_equal(NodeRef tile, int number);

// The toons of a tile's neighbours (left, right, up, in that order) equal to a toon numbered
// `number`: the partners it would merge with at that tile.
std::vector<NodeRef> equal_neighbours(const GridTiles& tile, int number);
// The partners of the tile's own toon when they make a merge; none when it makes none.
std::vector<NodeRef> merge_partners(const GridTiles& tile);
// The toon id a merge of a toon with `partners` partners makes: one kind up per partner.
int merged_toon_id(int toon_id, int partners);

// Where a shot into a column lands.
struct Landing {
    int index = -1;          // the tile's child index in its column; -1: the column takes no shot
    bool onto_toon = false;  // onto the equal toon in the full column's bottom tile (a merge there)
    NodeRef tile;
};
// A shot lands in the column's highest empty tile; a full column takes a shot only onto an
// equal toon in its bottom tile.
Landing landing(const Node& column, int toon_number);
Landing landing(const Node& column, NodeRef toon);
// The column takes a shot of a toon numbered `toon_number`.
bool takes_toon(const Node& column, int toon_number);

// The tiles whose toons move up one tile when the shift-up starts at `tile`: the tile itself,
// if it holds a toon and the tile above is empty, then up to kShiftRunBelow toon-holding tiles
// directly below it. Empty when nothing moves.
inline constexpr int kShiftRunBelow = 11;
std::vector<NodeRef> shift_up_run(const GridTiles& tile);

// The column cannot take the next toon: its bottom tile holds a toon unequal to it.
bool column_blocked(const Node* column, NodeRef next_toon);
// The game is over when every column is blocked for the next toon (which must be alive).
bool game_over(std::span<const NodeRef> columns, NodeRef next_toon);

}  // namespace rules
