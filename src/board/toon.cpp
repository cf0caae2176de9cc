// ToonCharacterTile: one toon, and the toon creation rule.
#include "board/toon.h"

#include <algorithm>
#include <string>

#include "board/game_manager.h"
#include "board/grid_tile.h"
#include "game_state/player_numbers.h"
#include "game_state/switches.h"
#include "platform/tweens.h"

using platform::engine;
using platform::method;
using platform::Node;
using platform::NodeRef;

namespace {
// A copy's name is its template's name plus "(Clone)"; a toon carries its template's name.
std::string template_name(std::string name) {
    // Every "(Clone)" goes, not just the last, since a copy of a copy carries two:
    // "8(Clone)(Clone)" ends as "8". The 7 is the length of that suffix.
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
    // A name of nothing but white space must return here, because substr throws when its start is
    // npos.
    const size_t first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
}
}  // namespace

// Returns an empty reference when the copy yields no node. The name is cleaned before the face
// value is read from it: a copy named "8(Clone)" becomes "8" and gives 8, while a name that parses
// to no int gives 0.
NodeRef create_toon(const GameManager& gm, int toon_id, NodeRef parent) {
    NodeRef toon = engine().copy(gm.GetToonCharacterTile(toon_id), parent);
    Node* n = toon.get();
    if (!n) return {};
    n->name = template_name(n->name);
    n->set_local_position({0, 0, 0});
    if (ToonCharacterTile* t = n->get_script<ToonCharacterTile>())
        t->ToonTile_Number = player_numbers::parse_int(n->name).value_or(0);
    return toon;
}

GameManager* ToonCharacterTile::manager() {
    // Looks the controller up again whenever the stored reference is empty. The result can still
    // be null, so callers test it.
    if (!gameMangerScri) gameMangerScri = {engine().find("GameManager")};
    return gameMangerScri.get();
}

void ToonCharacterTile::on_create() {
    node().add_collider().enabled = false;
    gameMangerScri = {engine().find("GameManager")};
}

void ToonCharacterTile::on_update() {
    if (!IsFoundMyDestination) return rest_steps();  // woken by the next flight (FlyTo)
    MoveToDestinationWithLerp();
}

// The flag must go with the wake-up: a toon woken without it goes back to rest at its next
// on_update.
void ToonCharacterTile::FlyTo(NodeRef tile) {
    DestinationPosTile = tile;
    IsFoundMyDestination = true;
    wake_steps();
}

void ToonCharacterTile::MoveToDestinationWithLerp() {
    if (!IsFoundMyDestination) return;
    Node* destination = DestinationPosTile.get();
    if (!destination) {  // its tile went with the scene
        IsFoundMyDestination = false;
        return;
    }
    // Each frame moves from the present position, not from the start, by a growing share t of what
    // is left. Progress passes 1 after about 0.53 seconds (1 / 1.9), and the clamp then puts the
    // toon exactly on the tile.
    if (TimeToReached < 1) {
        TimeToReached += static_cast<float>(engine().frame_duration()) * kFlightRate;
        const float t = std::clamp(TimeToReached, 0.0f, 1.0f);
        node().set_world_position(platform::lerp(node().world_position(), destination->world_position(), t));
        return;
    }
    // Arrival, the frame after the toon reached its tile.
    IsFoundMyDestination = false;
    // Without this reset the next flight would count as arrived on its first frame.
    TimeToReached = 0;
    GameManager* gm = manager();
    if (gm) {
        // Both calls come before the toon is made a child of its tile below, so a read of the
        // board at this point does not find it there.
        gm->SetUndoValueNotMeged(std::to_string(ToonTileId));
        gm->InitToonFun();
    }
    node().set_parent(DestinationPosTile, true);
    if (node().collider) node().collider->enabled = true;
    GridTiles* tile = destination->get_script<GridTiles>();
    // A true result ends this toon: it removes itself, and the click switch and the save below are
    // skipped.
    if (tile && tile->GetFatchedAndMergedSameNighbourToone()) {
        SelfDestory();
        return;
    }
    AppController::IsClickSeriveOn = true;
    if (gm) gm->SaveGameAtRest();
}

void ToonCharacterTile::AddLineRender() {
    GameManager* gm = manager();
    node().line = platform::Line{node().world_position(),
                                 {FatcehdTilePos.x, FatcehdTilePos.y, 0},
                                 gm ? gm->TooneLineMaterial : std::string(),
                                 5};
}

void ToonCharacterTile::MoveToFatchedTilePos() {
    // The line starts at the toon's present position, so it is added before the tween moves the
    // toon. FatcehdTilePos must be set by then.
    AddLineRender();
    engine().tweens().move(self(), FatcehdTilePos, 0.3, "SelfDestory");
}

// Only the final scale is given here; the starting scale is whatever the node has.
void ToonCharacterTile::SetSelf_ScaleZeroToOne() { engine().tweens().scale(self(), {1, 1}, 0.45); }

void ToonCharacterTile::SelfDestory() { engine().remove(self()); }

// Tests only that a tile above exists. Whether that tile is empty is for the caller to settle
// first.
void ToonCharacterTile::ShiftUp_IfUpSpaceIsNoFill() {
    Node* tile = node().parent().get();
    GridTiles* grid = tile ? tile->get_script<GridTiles>() : nullptr;
    if (!grid || !grid->upNeighbour) return;
    UpPos = grid->upNeighbour;
    MoveUpPosi();
}

void ToonCharacterTile::MoveUpPosi() {
    Node* up = UpPos.get();
    if (!up) return;
    engine().tweens().move(self(), up->world_position().xy(), 0.3, "MakeSelfAsChildToUpTile");
}

// Runs by name when the tween ends. Until then the toon is still a child of the lower tile, and
// the rules find it there. Local position zero then centres it exactly in the new one.
void ToonCharacterTile::MakeSelfAsChildToUpTile() {
    if (!UpPos) return;
    node().set_parent(UpPos, true);
    node().set_local_position({0, 0, 0});
}

void ToonCharacterTile::on_pointer_down() {
    // A press on a board toon while the magic stick is armed chooses it.
    if (!AppController::IsMagicSericeOn || AppController::IsTooneDestoryServiceOn) return;
    // The choice is static, so one toon is chosen at a time: once this switch is on, presses on
    // other toons return above.
    AppController::IsTooneDestoryServiceOn = true;
    GameManager::readyToDestoryToone = self();
    if (GameManager* gm = manager()) gm->Set_SelectedTooneEffectActiveOn(node().parent());
}

const platform::MethodTable& ToonCharacterTile::methods() const {
    // The tweens above pass "SelfDestory" and "MakeSelfAsChildToUpTile" as text, so a renamed
    // method needs the same change here and in those calls.
    static const platform::MethodTable table{
        {"MoveToDestinationWithLerp", method<&ToonCharacterTile::MoveToDestinationWithLerp>()},
        {"MoveToFatchedTilePos", method<&ToonCharacterTile::MoveToFatchedTilePos>()},
        {"AddLineRender", method<&ToonCharacterTile::AddLineRender>()},
        {"SetSelf_ScaleZeroToOne", method<&ToonCharacterTile::SetSelf_ScaleZeroToOne>()},
        {"SelfDestory", method<&ToonCharacterTile::SelfDestory>()},
        {"ShiftUp_IfUpSpaceIsNoFill", method<&ToonCharacterTile::ShiftUp_IfUpSpaceIsNoFill>()},
        {"MoveUpPosi", method<&ToonCharacterTile::MoveUpPosi>()},
        {"MakeSelfAsChildToUpTile", method<&ToonCharacterTile::MakeSelfAsChildToUpTile>()},
    };
    return table;
}
