// ClickGridColum: one column of the board.
#include "board/column.h"

#include "board/game_manager.h"
#include "board/grid_tile.h"
#include "board/rules.h"
#include "board/toon.h"
#include "game_state/sound_cues.h"
#include "game_state/switches.h"
#include "platform/engine.h"
#include "platform/hit_tests.h"
#include "platform/input.h"
#include "platform/view.h"

using platform::engine;
using platform::method;
using platform::Node;
using platform::NodeRef;

namespace {

void play_tap_sound(GameManager* gm) {
    if (!gm) return;
    if (SoundCues* sound = gm->SoundObj_Script.get()) sound->TileTapSoundFun();
}

}  // namespace

float ClickGridColum::guide_line_scale(int child_index) {
    static constexpr float kScale[] = {0, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f};
    return child_index >= 0 && child_index < 8 ? kScale[child_index] : 0;
}

GameManager* ClickGridColum::manager() const { return gameMangerScri.get(); }

NodeRef ClickGridColum::holder_toon() const {
    Node* holder = ToonHolderObj.get();
    return holder ? holder->child(0) : NodeRef{};
}

bool ClickGridColum::selection_can_take_shot() const {
    if (!holds_toon(CurrentSelectedColumTile)) return true;
    NodeRef bottom = node().child(0);
    return CurrentSelectedColumTile == bottom && rules::equal_toons(bottom->child(0), holder_toon());
}

// ---------------------------------------------------------------- destination and preview

NodeRef ClickGridColum::GetDestinationTile() { return rules::landing(node(), holder_toon()).tile; }

void ClickGridColum::AimGuideLineAt(NodeRef destination) {
    // The line reaches an empty destination; a merge onto the bottom toon leaves it as it was.
    const int k = node().child_count();
    for (int i = 0; i < k; ++i)
        if (node().child(i) == destination && !holds_toon(destination)) SetShooterTutorialLineScaleValue(i);
}

void ClickGridColum::SetShooterTutorialLineScaleValue(int ChildNumber) {
    Node* line = ShootingToturialLineObj.get();
    if (!line) return;
    const float scale = guide_line_scale(ChildNumber);
    line->set_local_scale({line->local_scale().x, scale, 0});
    // The line grows up from the column's foot: our sprites are centred on their node, so
    // the node moves with the length to keep the foot in place.
    const Node& column = node();  // read only: the hit tests need not look at it again
    if (line->sprite && column.collider) {
        const float foot = column.world_position().y - column.collider->size.y * 0.5f;
        platform::Vec3 at = line->world_position();
        at.y = foot + line->sprite->size.y * scale * 0.5f;
        line->set_world_position(at);
    }
}

std::string ClickGridColum::GetCurrentTooneSpr() {
    ToonCharacterTile* toon = toon_of(holder_toon());
    GameManager* gm = manager();
    if (!toon || !gm) return {};
    return gm->GetTooneSprite(toon->ToonTileId);
}

void ClickGridColum::ShootingToturialHighlightingServiceOnOff(NodeRef TempObj, bool IsFound) {
    Node* tile = TempObj.get();
    if (!tile) return;
    if (Node* line = ShootingToturialLineObj.get(); line && line->sprite) line->sprite->visible = IsFound;
    if (!tile->sprite) return;
    tile->sprite->picture = GetCurrentTooneSpr();
    tile->sprite->visible = IsFound;
}

// ---------------------------------------------------------------- pointer events

void ClickGridColum::on_pointer_down() {
    if (GameManager* gm = manager()) platform::set_active(gm->TutorialObj, false);
    EnterInTile();
}

void ClickGridColum::EnterInTile() {
    // A launched shot owns its selection until its flight starts: a quick second tap or the
    // pointer leaving in those 0.02 s must not take the shot back.
    if (flight_pending_) return;
    CurrentSelectedColumTile = {};
    TempDestinationTile = {};
    if (!AppController::IsClickSeriveOn || AppController::IsMagicSericeOn || AppController::IsFatchingStop) return;
    TempDestinationTile = GetDestinationTile();
    if (!TempDestinationTile) return;
    AimGuideLineAt(TempDestinationTile);
    CurrentSelectedColumTile = TempDestinationTile;
    ShootingToturialHighlightingServiceOnOff(TempDestinationTile, true);
}

void ClickGridColum::ExitFromTile() {
    if (!TempDestinationTile || flight_pending_) return;
    CurrentSelectedColumTile = {};
    ShootingToturialHighlightingServiceOnOff(TempDestinationTile, false);
}

void ClickGridColum::on_update() {
    // The release step: a release over any 2D collider shoots from the column with a selection.
    const platform::Engine& e = engine();
    if (!e.input().state().pointer_up || AppController::IsFatchingStop) return;
    const platform::Vec2 at = e.view().screen_to_world(e.input().state().pointer).xy();
    if (!e.hits().first_collider_at(at)) return;
    PlaceTileOnMouseUp();
}

void ClickGridColum::PlaceTileOnMouseUp() {
    if (!AppController::IsClickSeriveOn || !CurrentSelectedColumTile || AppController::IsMagicSericeOn) return;
    if (!selection_can_take_shot()) {
        CurrentSelectedColumTile = {};  // a stale selection is dropped without a sound
        return;
    }
    play_tap_sound(manager());
    if (!TempDestinationTile) return;
    ShootingToturialHighlightingServiceOnOff(TempDestinationTile, false);
    SetMoveTooneCharacterTileValue();
}

void ClickGridColum::ToonHolderClickFun() {
    if (flight_pending_) return;  // shots are closed until this column's launched flight starts
    CurrentSelectedColumTile = {};
    if (!AppController::IsClickSeriveOn || AppController::IsMagicSericeOn || AppController::IsFatchingStop) return;
    // A magic-stick use that is still closing its gap keeps the holder closed too, as it keeps
    // the columns off: its shift-up could fill the tile the shot flies to.
    if (AppController::IsTooneDestoryServiceOn) return;
    if (NodeRef destination = GetDestinationTile()) {
        AimGuideLineAt(destination);
        CurrentSelectedColumTile = destination;
        SetMoveTooneCharacterTileValue();
        // The tap's selection serves its own shot only: no pointer leaves this column to
        // clear it, so a flight clears it when it starts, and a tap that shot nothing now.
        if (!flight_pending_) CurrentSelectedColumTile = {};
    }
    play_tap_sound(manager());
}

// ---------------------------------------------------------------- launch

void ClickGridColum::SetMoveTooneCharacterTileValue() {
    NodeRef waiting = holder_toon();
    if (!CurrentSelectedColumTile || !waiting || !selection_can_take_shot()) return;
    isFound = false;
    if (CheckColumLastTile_HaveToone()) return;
    if (CheckColumLastTileHaveNoToone()) return;
    // Flight: the toon shows up at the column's foot, hidden at scale zero until it starts.
    AppController::IsClickSeriveOn = false;
    if (Node* bottom = node().child(0).get()) waiting->set_world_position(bottom->world_position());
    waiting->set_local_scale({0, 0, 0});
    flight_pending_ = true;
    invoke("MoveToonToDestinationTile", kLaunchDelay);
}

bool ClickGridColum::CheckColumLastTile_HaveToone() {
    NodeRef bottom = node().child(0);
    if (!bottom || CurrentSelectedColumTile != bottom || !holds_toon(bottom)) return false;
    GameManager* gm = manager();
    AppController::IsClickSeriveOn = false;
    NodeRef waiting = holder_toon();
    if (gm) gm->SetUndoValueNotMeged(std::to_string(toon_of(waiting) ? toon_of(waiting)->ToonTileId : 0));
    engine().remove(waiting);
    NodeRef bottom_toon = bottom->child(0);
    const int bottom_id = toon_of(bottom_toon) ? toon_of(bottom_toon)->ToonTileId : 0;
    engine().remove(bottom_toon);
    // This merge starts a chain like any other: while it runs, no shot may land in a hole
    // that its shift-up fills, and no other chain's end may give the input back.
    AppController::IsFatchingStop = true;
    if (gm) gm->InitAfterMerged(rules::merged_toon_id(bottom_id, 1), bottom);
    invoke("DelayInNewPawnToone_InTooneHolder", kRefillDelay);
    return true;
}

bool ClickGridColum::CheckColumLastTileHaveNoToone() {
    NodeRef bottom = node().child(0);
    if (!bottom || CurrentSelectedColumTile != bottom || holds_toon(bottom)) return false;
    GameManager* gm = manager();
    NodeRef waiting = holder_toon();
    ToonCharacterTile* toon = toon_of(waiting);
    if (gm) gm->SetUndoValueNotMeged(std::to_string(toon ? toon->ToonTileId : 0));
    waiting->set_active(true);
    waiting->set_parent(bottom, true);
    waiting->set_local_position({0, 0, 0});
    GridTiles* tile = bottom->get_script<GridTiles>();
    const bool merged = tile && tile->GetFatchedAndMergedSameNighbourToone();
    if (Node* placed = waiting.get(); placed && placed->collider) placed->collider->enabled = true;
    invoke("DelayInNewPawnToone_InTooneHolder", kRefillDelay);
    AppController::IsClickSeriveOn = true;
    if (!merged && gm) gm->SaveGameAtRest();  // a merge saves at its chain's end
    return true;
}

void ClickGridColum::DelayInNewPawnToone_InTooneHolder() {
    if (isFound) return;
    isFound = true;
    if (GameManager* gm = manager()) gm->InitToonFun();
    AppController::IsClickSeriveOn = true;
}

void ClickGridColum::MoveToonToDestinationTile() {
    flight_pending_ = false;
    NodeRef waiting = holder_toon();
    ToonCharacterTile* toon = toon_of(waiting);
    if (!toon || !CurrentSelectedColumTile || !selection_can_take_shot()) {
        AppController::IsClickSeriveOn = true;  // abandoned launch
        return;
    }
    isFound = false;
    waiting->set_local_scale({1, 1, 1});
    toon->FlyTo(CurrentSelectedColumTile);
    waiting->detach();
    // The selection is spent: a later release shoots only after a new press or enter.
    CurrentSelectedColumTile = {};
}

const platform::MethodTable& ClickGridColum::methods() const {
    static const platform::MethodTable table{
        {"EnterInTile", method<&ClickGridColum::EnterInTile>()},
        {"ExitFromTile", method<&ClickGridColum::ExitFromTile>()},
        {"PlaceTileOnMouseUp", method<&ClickGridColum::PlaceTileOnMouseUp>()},
        {"GetDestinationTile", method<&ClickGridColum::GetDestinationTile>()},
        {"SetShooterTutorialLineScaleValue", method<&ClickGridColum::SetShooterTutorialLineScaleValue>()},
        {"GetCurrentTooneSpr", method<&ClickGridColum::GetCurrentTooneSpr>()},
        {"ToonHolderClickFun", method<&ClickGridColum::ToonHolderClickFun>()},
        {"SetMoveTooneCharacterTileValue", method<&ClickGridColum::SetMoveTooneCharacterTileValue>()},
        {"CheckColumLastTile_HaveToone", method<&ClickGridColum::CheckColumLastTile_HaveToone>()},
        {"CheckColumLastTileHaveNoToone", method<&ClickGridColum::CheckColumLastTileHaveNoToone>()},
        {"MoveToonToDestinationTile", method<&ClickGridColum::MoveToonToDestinationTile>()},
        {"DelayInNewPawnToone_InTooneHolder", method<&ClickGridColum::DelayInNewPawnToone_InTooneHolder>()},
    };
    return table;
}
