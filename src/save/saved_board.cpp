// GameManager's saved board: "SaveValue" = 1 once anything was saved, and one text entry per grid tile
// that held a toon, "GridTile<index>" = "<tile name>,<toon id>", index into GridAllTilesList.
// Written whenever the board comes to rest and when the player leaves (pause, quit, home
// button); read back by the next play scene.
#include <algorithm>
#include <string>
#include <vector>

#include "board/game_manager.h"

#include "board/toon.h"
#include "game_state/player_numbers.h"
#include "game_state/store_keys.h"
#include "game_state/switches.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"

using platform::engine;
namespace pn = player_numbers;

void GameManager::SaveGamePlayValue() {
    if (GridAllTilesList.empty()) return;
    auto& prefs = engine().prefs();
    // A lost game is never resumed: leaving while its board is being cleared erases it.
    if (AppController::IsGameOverFound) {
        DeleteGridTilePrefKey();
        prefs.mark_rest();
        return;
    }
    // A board between two rests (a toon flying to merge is on no tile, a merged pair sits
    // beside its result) is never stored: the store keeps the board of the last rest.
    if (!IsStoreAtRest()) {
        prefs.hold_rest();
        return;
    }
    const size_t tiles = GridAllTilesList.size();
    if (saved_tile_keys_.size() != tiles) {
        saved_tile_keys_.clear();
        for (size_t i = 0; i < tiles; ++i) saved_tile_keys_.emplace_back(store_keys::saved_tile(i), i);
        std::sort(saved_tile_keys_.begin(), saved_tile_keys_.end());
    }
    saved_tile_texts_.resize(tiles);
    std::vector<platform::Prefs::TextWrite> writes;
    writes.reserve(tiles);
    bool any = false;
    for (const auto& [key, i] : saved_tile_keys_) {
        platform::Node* tile = GridAllTilesList[i].get();
        platform::Node* toon = tile ? tile->child(0).get() : nullptr;
        auto* script = toon ? toon->get_script<ToonCharacterTile>() : nullptr;
        if (script) {
            std::string& text = saved_tile_texts_[i];
            text.assign(tile->name).append(",").append(std::to_string(script->ToonTileId));
            writes.push_back({&key, &text});
            any = true;
        } else {
            writes.push_back({&key, nullptr});  // an empty tile's entry goes, if there is one
        }
    }
    prefs.write_texts(writes);
    if (any) prefs.set_int(store_keys::kBoardSaved, 1);
    prefs.mark_rest();
}

void GameManager::GetSaveGameValueData() {
    auto& prefs = engine().prefs();
    // A store that could not be written before this scene (one that could not be read is never
    // written over): the player is told at once that this game is not kept.
    if (!prefs.last_problem().empty()) ShowSaveProblem();
    if (GridAllTilesList.empty()) return;
    if (prefs.get_int(store_keys::kBoardSaved) != 1) {
        prefs.mark_rest();  // the empty board at the start is this scene's first rest
        return;
    }
    auto& log = engine().log();
    for (size_t i = 0; i < GridAllTilesList.size(); ++i) {
        const std::string key = store_keys::saved_tile(i);
        const std::string entry = prefs.get_text(key);
        if (entry.empty()) continue;
        // A broken entry places nothing; every entry is consumed either way.
        const size_t comma = entry.find(',');
        platform::Node* tile = GridAllTilesList[i].get();
        if (comma == std::string::npos || entry.find(',', comma + 1) != std::string::npos) {
            log.warn("saved board: skipped " + key + " without one comma: " + entry);
        } else if (std::optional<int> id = pn::parse_int(std::string_view(entry).substr(comma + 1)); !id || *id < 0) {
            log.warn("saved board: skipped " + key + " without a toon id: " + entry);
        } else if (!tile || tile->name != entry.substr(0, comma)) {
            log.warn("saved board: skipped " + key + " for a missing tile: " + entry);
        } else if (tile->child_count() > 0) {
            log.warn("saved board: skipped " + key + " for a tile that already holds a toon: " + entry);
        } else if (static_cast<size_t>(*id) >= ToonCharterTileslist.size()) {
            log.warn("saved board: skipped " + key + " with a toon id past the catalogue: " + entry);
        } else {
            GridTooneInit_AfterSaveOnApplicationQuite(*id, GridAllTilesList[i]);
        }
        prefs.remove(key);
    }
    // The restored board is the board at rest: the store holds it again, so that a flush
    // before the first rest (a credit, a purchase) writes it rather than an empty board.
    SaveGamePlayValue();
}

void GameManager::GridTooneInit_AfterSaveOnApplicationQuite(int pr_NextTooneNumber, NodeRef GridCell) {
    if (pr_NextTooneNumber < 0 || static_cast<size_t>(pr_NextTooneNumber) >= ToonCharterTileslist.size()) return;
    if (!GridCell) return;
    NodeRef toon = create_toon(*this, pr_NextTooneNumber, GridCell);
    if (toon && toon->collider) toon->collider->enabled = true;
}

void GameManager::DeleteGridTilePrefKey() {
    auto& prefs = engine().prefs();
    for (size_t i = 0; i < GridAllTilesList.size(); ++i)
        if (prefs.has(store_keys::saved_tile(i))) prefs.remove(store_keys::saved_tile(i));
}

void GameManager::SaveGameAtRest() {
    // A rest met while another move is still under way (a chain, toons moving) waits for
    // that move's own rest.
    if (!IsStoreAtRest()) return;
    FlushStore();
}

bool GameManager::IsStoreAtRest() const {
    if (AppController::IsGameOverFound) return true;
    return !AppController::IsFatchingStop && !AppController::IsTooneDestoryServiceOn && !IsUndoPress &&
           AreBoardToonsInPlace();
}

void GameManager::FlushStore() {
    SaveGamePlayValue();
    if (!engine().prefs().flush()) ShowSaveProblem();
}

void GameManager::ShowSaveProblem() {
    // The storage's words end in the cause ("...: No space left on device; ... left as it was").
    std::string why = engine().prefs().last_problem();
    if (const size_t colon = why.rfind(": "); colon != std::string::npos) why.erase(0, colon + 2);
    if (const size_t semicolon = why.find("; "); semicolon != std::string::npos) why.erase(semicolon);
    if (why.size() > 64) why = why.substr(0, 61) + "...";
    platform::set_text(engine().find_any(kSaveProblemWhyNode), why);
    platform::set_active(engine().find_any(kSaveProblemNode), true);
    invoke("HideSaveProblem", 4.0);
}

void GameManager::HideSaveProblem() { platform::set_active(engine().find_any(kSaveProblemNode), false); }

void GameManager::GotoHomeBtn() {
    SaveGamePlayValue();
    engine().scenes().load("MainMenu");
}

void GameManager::on_app_pause(bool /*paused*/) {
    engine().log().write("pause application ");
    SaveGamePlayValue();
}

void GameManager::on_app_quit() {
    SaveGamePlayValue();
    engine().log().write("Quite application ");
}

const platform::MethodTable& GameManager::saved_board_methods() {
    using G = GameManager;
    using platform::method;
    static const platform::MethodTable table{
        {"SaveGamePlayValue", method<&G::SaveGamePlayValue>()},
        {"GetSaveGameValueData", method<&G::GetSaveGameValueData>()},
        {"DeleteGridTilePrefKey", method<&G::DeleteGridTilePrefKey>()},
        {"GotoHomeBtn", method<&G::GotoHomeBtn>()},
        {"HideSaveProblem", method<&G::HideSaveProblem>()},
    };
    return table;
}
