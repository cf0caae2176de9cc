// GridTiles: one grid tile of the board.
#include "board/grid_tile.h"

#include "board/game_manager.h"
#include "board/rules.h"
#include "board/toon.h"
#include "game_state/sound_cues.h"
#include "game_state/switches.h"
#include "platform/engine.h"

using platform::engine;
using platform::method;
using platform::Node;
using platform::NodeRef;

// Looks the manager up again while the reference is empty, so a call that comes before on_start
// still finds it. The result can be null, which is why callers test it.
GameManager* GridTiles::manager() {
    if (!gameMangerScri) gameMangerScri = {engine().find("GameManager")};
    return gameMangerScri.get();
}

void GridTiles::on_start() { gameMangerScri = {engine().find("GameManager")}; }

NodeRef GridTiles::GetMergedToone(NodeRef TileChild) {
    return rules::equal_toons(TileChild, node().child(0)) ? TileChild : NodeRef{};
}

std::vector<NodeRef> GridTiles::GetMergedTooneCharacterFun() { return rules::merge_partners(*this); }

// The partners move to this tile while its own toon stays as child 0. Returns false, with no flag
// set and no sound played, when no neighbour matches.
bool GridTiles::GetFatchedAndMergedSameNighbourToone() {
    std::vector<NodeRef> partners = GetMergedTooneCharacterFun();
    if (partners.empty()) return false;
    GameManager* gm = manager();
    AppController::IsFatchingStop = true;
    if (gm)
        if (SoundCues* sound = gm->SoundObj_Script.get()) sound->MergedTooneSoundFun();
    const platform::Vec2 here = node().world_position().xy();
    for (NodeRef partner : partners) {
        ToonCharacterTile* toon = toon_of(partner);
        toon->FatcehdTilePos = here;
        toon->MoveToFatchedTilePos();
    }
    // The fetching toon is still child 0 here: its id is read before it is removed.
    ToonCharacterTile* own = toon_of(node().child(0));
    // Each partner raises the id by one: a toon of id 3 with two partners gives 5.
    const int result_id = rules::merged_toon_id(own ? own->ToonTileId : 0, static_cast<int>(partners.size()));
    if (gm) gm->InitAfterMerged(result_id, self());
    return true;
}

// Returns true when a run was set moving. With nothing to move it turns the column clicks back on
// itself; on true it leaves that flag alone, as toons are still on their way.
bool GridTiles::CheckAndShift_OwnChildUp() {
    const std::vector<NodeRef> run = rules::shift_up_run(*this);
    if (run.empty()) {
        AppController::IsClickSeriveOn = true;
        return false;
    }
    GameManager* gm = manager();
    for (NodeRef tile : run) {
        // The toon is taken before it is told to move, so the list gets this same toon whatever
        // the move does to the tile's children. The run starts with the topmost toon, so each one
        // is told after the one above it.
        NodeRef toon = tile->child(0);
        if (ToonCharacterTile* t = toon_of(toon)) t->ShiftUp_IfUpSpaceIsNoFill();
        if (gm) gm->MoveUpToonslist.push_back(toon);
    }
    return true;
}

const platform::MethodTable& GridTiles::methods() const {
    static const platform::MethodTable table{
        {"GetFatchedAndMergedSameNighbourToone", method<&GridTiles::GetFatchedAndMergedSameNighbourToone>()},
        {"GetMergedTooneCharacterFun", method<&GridTiles::GetMergedTooneCharacterFun>()},
        {"GetMergedToone", method<&GridTiles::GetMergedToone>()},
        {"CheckAndShift_OwnChildUp", method<&GridTiles::CheckAndShift_OwnChildUp>()},
    };
    return table;
}
