// GameManager's undo: every shot pushes a snapshot of the board (toon ids and tile names, comma-terminated)
// and the shot toon's id; an undo rebuilds the board from the top snapshot and puts the shot
// toon back into the holder, for one undo charge. The stacks keep their entries packed
// (board/undo_records.h) and give them back as those texts.
#include "board/game_manager.h"
#include "board/toon.h"
#include "game_state/player_numbers.h"
#include "game_state/sound_cues.h"
#include "game_state/store_keys.h"
#include "game_state/switches.h"

using platform::engine;
using platform::set_active;
using platform::set_text;
namespace pn = player_numbers;

namespace {

std::vector<std::string> split_at_commas(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        pieces.push_back(text.substr(start, comma - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace

void GameManager::SetUndoValueNotMeged(const std::string& ReachedTooneID) {
    std::vector<int> ids;
    std::vector<std::string_view> names;
    for (NodeRef tile_ref : GridAllTilesList) {
        platform::Node* tile = tile_ref.get();
        platform::Node* toon = tile ? tile->child(0).get() : nullptr;
        auto* script = toon ? toon->get_script<ToonCharacterTile>() : nullptr;
        if (!script) continue;
        ids.push_back(script->ToonTileId);
        names.push_back(tile->name);
    }
    TooneId.push_back(ids);
    TooneParentName.push_back(names);
    NewTooneReached.push_back(ReachedTooneID);
}

void GameManager::UnodButtonFun() {
    if (SoundCues* m = SoundObj_Script.get()) m->ClickSoundFun();
    if (AppController::IsFatchingStop || AppController::IsMagicSericeOn || IsUndoPress ||
        AppController::IsGameOverFound)
        return;
    if (pn::stored(store_keys::kUndoCharges) <= 0) {
        OpenRedeemStoreFun();
        return;
    }
    if (TooneId.empty() || TooneParentName.empty() || NewTooneReached.empty()) {
        set_active(noUndopopUp, true);
        invoke("DelayToFalseToPopUp", 1.5);
        return;
    }
    // Only the rebuild waits: for a magic-stick use still closing its gap, or a shot not yet at rest.
    if (AppController::IsTooneDestoryServiceOn || !IsBoardAtRest()) return;
    IsUndoPress = true;
    const std::string ids = TooneId.back(), names = TooneParentName.back(), shot = NewTooneReached.back();
    TooneId.pop_back();
    TooneParentName.pop_back();
    NewTooneReached.pop_back();
    const std::vector<int> id_list = GetStringlistToIntlistValue(split_at_commas(ids));
    const std::vector<std::string> name_list = split_at_commas(names);
    ResetGrid();
    ReSpawnAfterUndo(id_list, name_list, pn::parse_int(shot).value_or(0));
    const int left = pn::sub(pn::stored(store_keys::kUndoCharges), 1);
    set_text(UndoUsevalueText, std::to_string(left));
    pn::store(store_keys::kUndoCharges, left);
}

void GameManager::ResetGrid() {
    for (NodeRef tile_ref : GridAllTilesList)
        if (platform::Node* tile = tile_ref.get(); tile && tile->child_count() > 0) engine().remove(tile->child(0));
}

void GameManager::ReSpawnAfterUndo(const std::vector<int>& TooneIdList,
                                   const std::vector<std::string>& TooneParentNameArray, int LastTooneID) {
    for (size_t k = 0; k < TooneIdList.size() && k < TooneParentNameArray.size(); ++k)
        for (NodeRef tile_ref : GridAllTilesList)
            if (platform::Node* tile = tile_ref.get(); tile && tile->name == TooneParentNameArray[k])
                ReSpawnToone(TooneIdList[k], tile_ref);
    if (platform::Node* holder = TempToonTileHolder.get(); holder && holder->child_count() > 0)
        engine().remove(holder->child(0));
    ReSpawnToone(LastTooneID, TempToonTileHolder);
    invoke("DelayInUndoBool", 0.3);
}

void GameManager::ReSpawnToone(int ToonID, NodeRef TooneParent) {
    if (ToonID < 0 || static_cast<size_t>(ToonID) >= ToonCharterTileslist.size() || !TooneParent) return;
    NodeRef toon = create_toon(*this, ToonID, TooneParent);
    // A toon back in the holder keeps its collider off like every holder toon, so the magic
    // stick cannot take the only toon there is to shoot.
    if (toon && toon->collider) toon->collider->enabled = TooneParent != TempToonTileHolder;
}

std::vector<int> GameManager::GetStringlistToIntlistValue(const std::vector<std::string>& st) {
    std::vector<int> out;
    for (const std::string& piece : st)
        if (std::optional<int> v = pn::parse_int(piece)) out.push_back(*v);
    return out;
}

void GameManager::DelayInUndoBool() {
    IsUndoPress = false;
    SaveGameAtRest();  // the rebuilt board has replaced the old one
}

void GameManager::DelayToFalseToPopUp() { set_active(noUndopopUp, false); }

const platform::MethodTable& GameManager::undo_methods() {
    using G = GameManager;
    using platform::method;
    static const platform::MethodTable table{
        {"SetUndoValueNotMeged", method<&G::SetUndoValueNotMeged>()},
        {"UnodButtonFun", method<&G::UnodButtonFun>()},
        {"ResetGrid", method<&G::ResetGrid>()},
        {"DelayInUndoBool", method<&G::DelayInUndoBool>()},
        {"DelayToFalseToPopUp", method<&G::DelayToFalseToPopUp>()},
    };
    return table;
}
