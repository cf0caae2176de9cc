/*
 * Answers the board's questions about merges, landings, shift-up and game over by reading the node
 * tree, without changing it. Toons are compared by their number, and 0 stands for no toon. Merge
 * search and landing both build on holds_equal, while the game-over test compares two toons
 * directly.
 */
#include "board/rules.h"

#include <algorithm>

#include "board/grid_tile.h"
#include "board/toon.h"

namespace rules {

int toon_number(NodeRef toon) {
    const ToonCharacterTile* t = toon_of(toon);
    return t ? t->ToonTile_Number : 0;
}

int tile_number(NodeRef tile) { return holds_toon(tile) ? toon_number(tile->child(0)) : 0; }

bool equal_toons(NodeRef a, NodeRef b) {
    const ToonCharacterTile* x = toon_of(a);
    const ToonCharacterTile* y = toon_of(b);
    return x && y && x->ToonTile_Number == y->ToonTile_Number;
}

// An empty tile also reads as 0, so a number of 0 is refused; otherwise two empty tiles would
// count as equal.
bool holds_equal(NodeRef tile, int number) { return number != 0 && tile_number(tile) == number; }

// Returns the toons, not their tiles. The bottom neighbour is not searched.
std::vector<NodeRef> equal_neighbours(const GridTiles& tile, int number) {
    std::vector<NodeRef> partners;
    for (NodeRef neighbour : {tile.leftNeighbour, tile.rightNeighbour, tile.upNeighbour})
        if (holds_equal(neighbour, number)) partners.push_back(neighbour->child(0));
    return partners;
}

std::vector<NodeRef> merge_partners(const GridTiles& tile) { return equal_neighbours(tile, tile_number(tile.self())); }

int merged_toon_id(int toon_id, int partners) { return toon_id + partners; }

// Scans from the last child down to child 0 and takes the first empty tile: with only tiles 0 and
// 1 of five empty, the result is index 1. A full column accepts a toon only as a merge with child
// 0.
Landing landing(const Node& column, int number) {
    const int k = column.child_count();
    for (int i = k - 1; i >= 0; --i)
        if (NodeRef tile = column.child(i); !holds_toon(tile)) return {i, false, tile};
    if (k > 0 && holds_equal(column.child(0), number)) return {0, true, column.child(0)};
    return {};
}

Landing landing(const Node& column, NodeRef toon) { return landing(column, toon_number(toon)); }

bool takes_toon(const Node& column, int number) { return landing(column, number).index >= 0; }

// The run is empty unless this tile has a toon and an empty tile above. It holds at most
// kShiftRunBelow toons besides the first, listed downwards.
std::vector<NodeRef> shift_up_run(const GridTiles& tile) {
    std::vector<NodeRef> run;
    const NodeRef start = tile.self();
    if (!holds_toon(start) || !tile.upNeighbour || holds_toon(tile.upNeighbour)) return run;
    run.push_back(start);
    // A gap below ends the run: the walk stays at the last toon it reached.
    NodeRef cursor = start;
    for (int step = 0; step < kShiftRunBelow && cursor; ++step) {
        const GridTiles* at = cursor->get_script<GridTiles>();
        if (at && at->bottomNeighbour && holds_toon(at->bottomNeighbour)) {
            run.push_back(at->bottomNeighbour);
            cursor = at->bottomNeighbour;
        }
    }
    return run;
}

// Only child 0 matters, as landing fills it last. Without a living next toon no column counts as
// blocked.
bool column_blocked(const Node* column, NodeRef next_toon) {
    const NodeRef bottom = column ? column->child(0) : NodeRef{};
    return holds_toon(bottom) && next_toon.alive() && !equal_toons(bottom->child(0), next_toon);
}

// One column that is not blocked keeps the game going. An empty span gives true.
bool game_over(std::span<const NodeRef> columns, NodeRef next_toon) {
    return std::all_of(columns.begin(), columns.end(),
                       [&](NodeRef column) { return column_blocked(column.get(), next_toon); });
}

}  // namespace rules
