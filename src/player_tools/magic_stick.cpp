// GameManager's magic stick: armed by its button, it takes the board toon the player presses next.
// Ring and smoke mark the toon, the stick flies to it and strikes, the toon greys and goes,
// one charge is used, and the toons under the gap move up and are checked for merges.

#include "board/game_manager.h"
#include "board/grid_tile.h"
#include "game_state/player_numbers.h"
#include "game_state/sound_cues.h"
#include "game_state/store_keys.h"
#include "game_state/switches.h"
#include "platform/tweens.h"

using platform::engine;
using platform::set_active;
using platform::set_text;
namespace pn = player_numbers;

namespace {

// The button's shine effect is the armed indicator. An interface button draws no sprite, so
// the flag lives on a hidden sprite part, and the button's glow child ("<name>Shine") shows it.
bool shine_of(platform::NodeRef button) {
    platform::Node* n = button.get();
    return n && n->sprite && n->sprite->shine;
}

void set_shine(platform::NodeRef button, bool on) {
    platform::Node* n = button.get();
    if (!n) return;
    if (!n->sprite) n->sprite = platform::Sprite{.visible = false};
    n->sprite->shine = on;
    for (platform::NodeRef k : n->children())
        if (k->name == n->name + "Shine") k->set_active(on);
}

void set_grey_tree(platform::Node& node) {
    if (node.sprite) node.sprite->grey = true;
    for (platform::NodeRef k : node.children())
        if (platform::Node* kn = k.get()) set_grey_tree(*kn);
}

}  // namespace

void GameManager::ApplyMagicTools() {
    SoundCues* sound = SoundObj_Script.get();
    if (sound) sound->ClickSoundFun();
    if (!checkIsTooneAvalibleForDestory()) return;
    if (AppController::IsGameOverFound || IsUndoPress || AppController::IsFatchingStop) return;
    if (pn::stored(store_keys::kMagicCharges) > 0) {
        // A chosen toon is being struck, or its gap is still closing: the use runs to its end.
        if (AppController::IsTooneDestoryServiceOn) return;
        if (shine_of(MagicStickBtn)) {
            set_active(MessagePopUp, false);
            pn::store(store_keys::kFirstRunGiven, 1);
            AppController::IsMagicSericeOn = false;
            ColumClickSeriveOnOFf(true);
            set_shine(MagicStickBtn, false);
            return;
        }
        // Arming waits for the last shot to come to rest.
        if (!IsBoardAtRest()) return;
        if (sound) sound->ClickSoundFun();
        set_active(MessagePopUp, true);
        pn::store(store_keys::kFirstRunGiven, 1);
        ColumClickSeriveOnOFf(false);
        AppController::IsMagicSericeOn = true;
        set_shine(MagicStickBtn, true);
        return;
    }
    OpenRedeemStoreFun();
}

bool GameManager::checkIsTooneAvalibleForDestory() const {
    for (NodeRef tile : GridAllTilesList)
        if (platform::Node* n = tile.get(); n && n->child_count() > 0) return true;
    return false;
}

void GameManager::Set_SelectedTooneEffectActiveOn(NodeRef ObjPos) {
    platform::Node* tile = ObjPos.get();
    if (!tile) return;
    const platform::Vec3 at = tile->world_position();
    for (NodeRef effect : {SelectToonSmokeEffect, selectToonRingEffect})
        if (platform::Node* e = effect.get()) {
            e->set_world_position(at);
            e->set_active(true);
        }
    start_sequence(MoveMagicStickFor_DestoryToone(ObjPos));
}

platform::Task GameManager::MoveMagicStickFor_DestoryToone(NodeRef ClickToonePosition) {
    co_await platform::wait_seconds(0.5);
    set_active(MessagePopUp, false);
    set_active(MagicStick, true);
    // The completion name is looked for on the stick's own node, which carries no board
    // controller: the strike comes from the delayed call below.
    if (platform::Node* tile = ClickToonePosition.get()) {
        const platform::Vec3 at = tile->world_position();
        engine().tweens().move(MagicStick, {at.x - 0.2f, at.y - 0.7f}, 1.0, "ApplyEffectAnd_Destory");
    }
    invoke("ApplyEffectAnd_Destory", 1.0);
}

void GameManager::ApplyEffectAnd_Destory() {
    if (platform::Node* stick = MagicStick.get(); stick && stick->animator) stick->animator->enabled = true;
    if (SoundCues* m = SoundObj_Script.get()) m->MagicApplySoundFun();
    if (platform::Node* toon = readyToDestoryToone.get()) {
        set_grey_tree(*toon);
        SpawnDestoryEffectOnGOver(readyToDestoryToone);
        engine().remove(readyToDestoryToone, 1.0);
    }
    Set_SelectedTooneEffectActiveOFF();
    invoke("DelayMagicStickFalse", 1.5);
}

void GameManager::Set_SelectedTooneEffectActiveOFF() {
    set_active(SelectToonSmokeEffect, false);
    set_active(selectToonRingEffect, false);
}

void GameManager::DelayMagicStickFalse() {
    const int left = pn::sub(pn::stored(store_keys::kMagicCharges), 1);
    set_text(MagicStickUseValueText, std::to_string(left));
    pn::store(store_keys::kMagicCharges, left);
    AppController::IsMagicSericeOn = false;
    if (platform::Node* stick = MagicStick.get()) {
        stick->set_active(false);
        stick->set_world_position({MagicStickStartPos.x, MagicStickStartPos.y, 0});
        if (stick->animator) stick->animator->enabled = false;  // at rest until the next strike
    }
    set_shine(MagicStickBtn, false);
    ShiftUpAndAgainCheckToMerged_AfterMagicApply();
}

void GameManager::ShiftUpAndAgainCheckToMerged_AfterMagicApply() {
    for (NodeRef column_ref : GridAll_Colunmlist) {
        platform::Node* column = column_ref.get();
        if (!column) continue;
        for (int j = column->child_count() - 1; j >= 0; --j) {
            platform::Node* tile = column->child(j).get();
            if (!tile || tile->child_count() == 0) continue;
            auto* grid = tile->get_script<GridTiles>();
            if (grid && grid->CheckAndShift_OwnChildUp()) break;
        }
    }
    start_sequence(AgainCheckToMergedToone_ShiftUp());
    start_sequence(WatchMagicUseEnd());
}

platform::Task GameManager::WatchMagicUseEnd() {
    // The re-check (0.4 s) either ends the use or starts a chain, and a chain ends by its own
    // re-check, which gives the columns back. A chain whose merge passes the last catalogue
    // toon ends without one: the columns would stay off and the stick blocked for good.
    co_await platform::wait_seconds(0.4);
    co_await platform::next_frame();
    while (AppController::IsTooneDestoryServiceOn) {
        if (!AppController::IsFatchingStop) {
            ColumClickSeriveOnOFf(true);
            co_return;
        }
        co_await platform::next_frame();
    }
}

const platform::MethodTable& GameManager::magic_stick_methods() {
    using G = GameManager;
    using platform::method;
    using platform::sequence;
    static const platform::MethodTable table{
        {"ApplyMagicTools", method<&G::ApplyMagicTools>()},
        {"checkIsTooneAvalibleForDestory", method<&G::checkIsTooneAvalibleForDestory>()},
        {"Set_SelectedTooneEffectActiveOn", method<&G::Set_SelectedTooneEffectActiveOn>()},
        {"MoveMagicStickFor_DestoryToone", sequence<&G::MoveMagicStickFor_DestoryToone>()},
        {"ApplyEffectAnd_Destory", method<&G::ApplyEffectAnd_Destory>()},
        {"Set_SelectedTooneEffectActiveOFF", method<&G::Set_SelectedTooneEffectActiveOFF>()},
        {"DelayMagicStickFalse", method<&G::DelayMagicStickFalse>()},
        {"ShiftUpAndAgainCheckToMerged_AfterMagicApply", method<&G::ShiftUpAndAgainCheckToMerged_AfterMagicApply>()},
    };
    return table;
}
