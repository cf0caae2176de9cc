// GridTiles: one grid tile of the board: its four neighbours, the merge search at this tile and
// the upward move of the run of toons under it. Its toon is its first child; no child = empty.
#pragma once

#include <vector>

#include "platform/node.h"

class GameManager;

enum class TileFilupStatus { Empty_ReadyToFil = 0, Filup_NoEmpty = 1 };

class GridTiles : public platform::ScriptOf<GridTiles> {
public:
    using NodeRef = platform::NodeRef;

    NodeRef leftNeighbour, rightNeighbour, upNeighbour, bottomNeighbour;
    platform::ScriptRef<GameManager> gameMangerScri;                        // looked up before the first frame
    TileFilupStatus tileFlipUp_Status = TileFilupStatus::Empty_ReadyToFil;  // read by nothing
    std::vector<NodeRef> TooneFatchedList;                                  // read by nothing

    void on_start() override;
    const platform::MethodTable& methods() const override;

    // True when a merge was started at this tile (its toon is the fetching toon).
    bool GetFatchedAndMergedSameNighbourToone();
    // The neighbours' toons equal to this tile's toon, in the order left, right, up.
    std::vector<NodeRef> GetMergedTooneCharacterFun();
    NodeRef GetMergedToone(NodeRef TileChild);
    // Moves this tile's toon and the run under it up one tile when the tile above is empty.
    bool CheckAndShift_OwnChildUp();

private:
    GameManager* manager();
};

// A grid tile holds a toon when it has a child; that toon is child 0.
inline bool holds_toon(platform::NodeRef tile) {
    platform::Node* n = tile.get();
    return n && n->child_count() > 0;
}
