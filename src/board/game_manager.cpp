// GameManager, the board controller's own work: set-up, the next toon, merges, shift-up and chains, and
// the end of a game. The other subsystems' operations live in save/, player_tools/, scores/.
#include "board/game_manager.h"

#include <algorithm>
#include <set>

#include "board/grid_tile.h"
#include "board/rules.h"
#include "board/toon.h"
#include "game_state/store_keys.h"
#include "game_state/switches.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"

using platform::engine;
using platform::method;
using platform::Node;
using platform::NodeRef;
using platform::sequence;
using platform::Task;

namespace {

int toon_id_of(NodeRef toon) {
    ToonCharacterTile* t = toon_of(toon);
    return t ? t->ToonTileId : 0;
}

}  // namespace

// ---------------------------------------------------------------- events

void GameManager::on_create() {
    AppController::chartBoostMainMenu = true;
    AppController::isFromeGamePlay = true;
    GameStartValue = 0;
    if (Node* stick = MagicStick.get()) MagicStickStartPos = stick->world_position().xy();
    setToonCharacterTile_ID();
    CheckGridTileNeighbour();
}

void GameManager::on_start() {
    AppController::IsClickSeriveOn = true;
    AppController::IsGameOverFound = false;
    // A scene left during a chain or in magic mode must not freeze this one.
    AppController::IsFatchingStop = false;
    AppController::IsMagicSericeOn = false;
    AppController::IsTooneDestoryServiceOn = false;
    InitToonFun();
    showPrefabsValue();
    GetSaveGameValueData();
    auto& prefs = engine().prefs();
    platform::set_text(MagicStickUseValueText, std::to_string(prefs.get_int(store_keys::kMagicCharges)));
    platform::set_text(UndoUsevalueText, std::to_string(prefs.get_int(store_keys::kUndoCharges)));
    platform::set_text(RedeemTrophiesCountText, redeem_count_text(prefs.get_int(store_keys::kRedeemTrophiesCount)));
}

// ---------------------------------------------------------------- board set-up

std::string GameManager::GetTooneSprite(int Index) const {
    if (Index < 0 || static_cast<size_t>(Index) >= TooneSprite.size()) return {};
    return TooneSprite[static_cast<size_t>(Index)];
}

NodeRef GameManager::GetToonCharacterTile(int IndexToonCharacterId) const {
    if (IndexToonCharacterId < 0 || static_cast<size_t>(IndexToonCharacterId) >= ToonCharterTileslist.size()) return {};
    return ToonCharterTileslist[static_cast<size_t>(IndexToonCharacterId)];
}

void GameManager::setToonCharacterTile_ID() {
    for (size_t i = 0; i < ToonCharterTileslist.size(); ++i)
        if (ToonCharacterTile* t = toon_of(ToonCharterTileslist[i])) t->ToonTileId = static_cast<int>(i);
}

void GameManager::CheckGridTileNeighbour() {
    const int m = static_cast<int>(GridAll_Colunmlist.size());
    for (int c = 0; c < m; ++c) {
        Node* column = GridAll_Colunmlist[static_cast<size_t>(c)].get();
        if (!column) continue;
        const int rows = column->child_count();
        for (int j = 0; j < rows; ++j) {
            Node* tile = column->child(j).get();
            GridTiles* t = tile ? tile->get_script<GridTiles>() : nullptr;
            if (!t) continue;
            if (c + 1 < m) t->rightNeighbour = GridAll_Colunmlist[static_cast<size_t>(c + 1)]->child(j);
            if (c - 1 >= 0) t->leftNeighbour = GridAll_Colunmlist[static_cast<size_t>(c - 1)]->child(j);
            if (j + 1 < rows) t->upNeighbour = column->child(j + 1);
            if (j >= 1) t->bottomNeighbour = column->child(j - 1);
        }
    }
}

// ---------------------------------------------------------------- next toon

void GameManager::InitToonFun() { invoke("InitToonTile", 0.2); }

void GameManager::InitToonTile() {
    Node* holder = TempToonTileHolder.get();
    if (!holder) return;
    // The holder keeps one waiting toon: a request that finds it filled (an undo put the
    // shot toon back meanwhile) adds none.
    for (NodeRef waiting : holder->children())
        if (Node* w = waiting.get(); w && !w->removal_pending()) return;
    const int id = GetNextTooneNumber_WithSpawingProbilityFun();
    NodeRef toon = create_toon(*this, id, TempToonTileHolder);
    if (!toon) return;
    toon->set_local_scale({0, 0, 0});
    ToonCharacterTile* script = toon_of(toon);
    if (script) script->SetSelf_ScaleZeroToOne();
    platform::set_active(TooneSpanwEffect, true);
    invoke("DelayToOffSpwnToonEffect", 2.0);
    start_sequence(CheckGamOver(toon));
}

int GameManager::GetNextTooneNumber_WithSpawingProbilityFun() {
    if (GameStartValue == 0) {
        GameStartValue = 1;
        return 0;
    }
    std::vector<int> low;
    for (NodeRef tile : GridAllTilesList) {
        if (!holds_toon(tile)) continue;
        const int id = toon_id_of(tile->child(0));
        if (id <= 6) low.push_back(id);
    }
    if (low.empty()) return engine().random().range(0, static_cast<int>(ToonCharterTileslist.size()) - 5);
    return Get_Number_AfterCheckDuplicateValueInList_OR_InGrid(low);
}

int GameManager::Get_Number_AfterCheckDuplicateValueInList_OR_InGrid(const std::vector<int>& shoppingList) {
    const std::set<int> distinct(shoppingList.begin(), shoppingList.end());
    return engine().random().range(0, static_cast<int>(distinct.size()));
}

void GameManager::DelayToOffSpwnToonEffect() { platform::set_active(TooneSpanwEffect, false); }

// ---------------------------------------------------------------- merges

void GameManager::InitAfterMerged(int pr_NextTooneNumber, NodeRef Obj) {
    if (pr_NextTooneNumber >= 0 && static_cast<size_t>(pr_NextTooneNumber) < ToonCharterTileslist.size()) {
        if (Node* tile = Obj.get()) engine().remove(tile->child(0));
        Init_FatchedTileEffectPart(Obj);
        start_sequence(DelayInitTooneAfterMerged(pr_NextTooneNumber, Obj));
        return;
    }
    // Past the last catalogue toon: nothing is made and play goes on at once.
    AppController::IsFatchingStop = false;
    AppController::IsClickSeriveOn = true;
}

void GameManager::Init_FatchedTileEffectPart(NodeRef PosObj) {
    Node* at = PosObj.get();
    if (!at) return;
    NodeRef effect = engine().copy(FatchedTilePartEffect);
    if (Node* e = effect.get()) {
        e->set_world_position(at->world_position());
        e->set_active(true);
        engine().remove(effect, 0.8);
    }
}

Task GameManager::DelayInitTooneAfterMerged(int IndexToonCharacterId, NodeRef Obj) {
    co_await platform::wait_seconds(0.2);
    NodeRef toon = create_toon(*this, IndexToonCharacterId, Obj);
    ToonCharacterTile* script = toon_of(toon);
    if (!script) co_return;
    toon->set_local_scale({0, 0, 0});
    if (toon->collider) toon->collider->enabled = true;
    script->SetSelf_ScaleZeroToOne();
    SetNewgreatjobValue = IndexToonCharacterId;
    const int number = rules::toon_number(toon);
    if (IndexToonCharacterId <= 7) {
        NewTrophiesCalculating(number / 2);
        NewTrophiesCalculating(number / 10);
    }
    if (IndexToonCharacterId >= 8 && IndexToonCharacterId <= 10) NewTrophiesCalculating(number / 10);
    if (IndexToonCharacterId >= 12) NewTrophiesCalculating(number / 30);
    start_sequence(ShiftTileUpPos(toon));
}

// ---------------------------------------------------------------- shift-up and chains

Task GameManager::ShiftTileUpPos(NodeRef Tile) {
    co_await platform::wait_seconds(0.4);
    ShifGridTooneToUpCellPos(Tile);
}

void GameManager::ShifGridTooneToUpCellPos(NodeRef NewSpawn) {
    int count = 0;
    for (NodeRef column_ref : GridAll_Colunmlist) {
        ++count;
        Node* column = column_ref.get();
        if (!column) continue;
        for (int j = column->child_count() - 1; j >= 0; --j) {
            NodeRef tile = column->child(j);
            if (!holds_toon(tile)) continue;
            GridTiles* grid = tile->get_script<GridTiles>();
            if (grid && grid->CheckAndShift_OwnChildUp()) break;
        }
    }
    start_sequence(DelayInAfterShiftMergedCall(count, NewSpawn));
}

Task GameManager::DelayInAfterShiftMergedCall(int count, NodeRef Pr_NewSpawn) {
    co_await platform::wait_seconds(0.4);
    // A result toon removed meanwhile (the game-over clearing) counts as no merge.
    Node* result = Pr_NewSpawn.get();
    Node* tile = result && !result->removal_pending() ? result->parent().get() : nullptr;
    GridTiles* grid = tile ? tile->get_script<GridTiles>() : nullptr;
    if (grid && grid->GetFatchedAndMergedSameNighbourToone()) {
        engine().log().write("NEW SPAWN FATCHED");
        co_return;
    }
    if (count >= static_cast<int>(GridAll_Colunmlist.size())) start_sequence(AgainCheckToMergedTooneAfterShifUp());
}

namespace {
// The moved toons that are gone leave the list, in order, but for one at its front: the goal
// check runs at the first entry that finds no merge, so an entry in front of the first live
// toon still starts it when that toon merges. Nothing else reads a dead entry.
void drop_gone_movers(std::vector<NodeRef>& moved) {
    if (moved.empty()) return;
    const bool gone_in_front = !moved.front().alive();
    size_t kept = gone_in_front ? 1 : 0;
    for (size_t i = kept; i < moved.size(); ++i)
        if (moved[i].alive()) moved[kept++] = moved[i];
    moved.resize(kept);
}

// The re-check shared by both entry points: walks the moved toons, oldest first, until one
// merges; hands each new result id to the goal check; ends the chain when nothing merges.
// A toon listed again (it moved more than once) is tested at its first entry only: a later
// one would look at the same board, on which that toon found no merge.
bool recheck_moved_toons(GameManager& gm) {
    drop_gone_movers(gm.MoveUpToonslist);
    bool found = false;
    const size_t n = gm.MoveUpToonslist.size();
    uint32_t slots = 0;
    for (NodeRef entry : gm.MoveUpToonslist) slots = std::max(slots, entry.index + 1);
    std::vector<bool> tested(slots);  // by the toon's slot
    for (size_t i = 0; i < n; ++i) {
        const NodeRef entry = gm.MoveUpToonslist[i];
        Node* toon = entry.get();
        if (toon && !tested[entry.index]) {
            tested[entry.index] = true;
            Node* tile = toon->parent().get();
            GridTiles* grid = tile ? tile->get_script<GridTiles>() : nullptr;
            if (grid && grid->GetFatchedAndMergedSameNighbourToone()) {
                found = true;
                break;
            }
        }
        if (gm.SetNewgreatjobValue != gm.SetPreviousejobValue) {
            gm.SetPreviousejobValue = gm.SetNewgreatjobValue;
            gm.start_sequence(gm.CheckGreatJob_AndClaimShowToDollar(gm.SetNewgreatjobValue));
        }
    }
    return found;
}

// Nothing merged again: the chain is over, the columns take shots and the board is at rest.
void end_chain(GameManager& gm) {
    gm.ColumClickSeriveOnOFf(true);
    AppController::IsFatchingStop = false;
    AppController::IsClickSeriveOn = true;
    gm.SaveGameAtRest();
}
}  // namespace

Task GameManager::AgainCheckToMergedTooneAfterShifUp() {
    co_await platform::wait_seconds(0.3);
    if (recheck_moved_toons(*this)) co_return;
    end_chain(*this);
}

Task GameManager::AgainCheckToMergedToone_ShiftUp() {
    co_await platform::wait_seconds(0.4);
    if (recheck_moved_toons(*this)) co_return;
    end_chain(*this);
}

void GameManager::ColumClickSeriveOnOFf(bool IsFound) {
    for (NodeRef column : GridAll_Colunmlist)
        if (Node* c = column.get(); c && c->collider) c->collider->enabled = IsFound;
    if (IsFound) {
        AppController::IsMagicSericeOn = false;
        AppController::IsTooneDestoryServiceOn = false;
    }
}

void GameManager::DelayToOpenClickService() { AppController::IsClickSeriveOn = true; }

// ---------------------------------------------------------------- game over

Task GameManager::CheckGamOver(NodeRef NewPawnToone) {
    co_await platform::wait_seconds(1.4);
    if (!rules::game_over(GridAll_Colunmlist, NewPawnToone)) co_return;
    AppController::IsClickSeriveOn = false;
    AppController::IsGameOverFound = true;
    engine().log().write("GAME OVER DB>ENABLE ");
    platform::set_text(gOverNewScoringText, platform::text_of(newScoringText));
    platform::set_text(gOverBestScoringText, platform::text_of(BestScoringText));
    SetGrayColorToTooneOnGameOverAnd_OpenDestoryEffect();
}

void GameManager::SetGrayColorToTooneOnGameOverAnd_OpenDestoryEffect() {
    for (NodeRef tile : GridAllTilesList) {
        if (!holds_toon(tile)) continue;
        NodeRef toon = tile->child(0);
        if (toon->sprite) toon->sprite->grey = true;
        SpawnDestoryEffectOnGOver(toon);
    }
    invoke("DelayToShowGameOverDB", 1.5);
}

void GameManager::SpawnDestoryEffectOnGOver(NodeRef Ob) {
    Node* target = Ob.get();
    if (!target) return;
    const platform::Vec3 at = target->world_position();
    for (NodeRef effect : {selectToonRingEffect, SelectToonSmokeEffect})
        if (Node* e = effect.get()) e->set_world_position(at);
    NodeRef smoke = engine().copy(SelectToonSmokeEffect);
    if (Node* s = smoke.get()) {
        s->set_parent(Ob, true);
        s->set_active(true);
    }
}

void GameManager::DelayToShowGameOverDB() { start_sequence(ShowGamOverDialoge()); }

Task GameManager::ShowGamOverDialoge() {
    for (size_t i = 0; i < GridAllTilesList.size(); ++i) {
        NodeRef tile = GridAllTilesList[i];
        if (!holds_toon(tile)) continue;
        co_await platform::wait_seconds(0.02);
        if (Node* t = tile.get()) engine().remove(t->child(0));
    }
    // The dialog is the only way on from a lost game, also when the board had a gap.
    platform::set_active(GameOverDialog, true);
    DeleteGridTilePrefKey();
    engine().prefs().mark_rest();
    FlushStore();  // a process that dies now must not bring the lost game back
}

// ---------------------------------------------------------------- methods by name

const platform::MethodTable& GameManager::board_methods() {
    using G = GameManager;
    static const platform::MethodTable table{
        // set-up
        {"GetTooneSprite", method<&G::GetTooneSprite>()},
        {"GetToonCharacterTile", method<&G::GetToonCharacterTile>()},
        {"setToonCharacterTile_ID", method<&G::setToonCharacterTile_ID>()},
        {"CheckGridTileNeighbour", method<&G::CheckGridTileNeighbour>()},
        // next toon
        {"InitToonFun", method<&G::InitToonFun>()},
        {"InitToonTile", method<&G::InitToonTile>()},
        {"GetNextTooneNumber_WithSpawingProbilityFun", method<&G::GetNextTooneNumber_WithSpawingProbilityFun>()},
        {"DelayToOffSpwnToonEffect", method<&G::DelayToOffSpwnToonEffect>()},
        // merges
        {"Init_FatchedTileEffectPart", method<&G::Init_FatchedTileEffectPart>()},
        // shift-up and chains
        {"ShiftTileUpPos", sequence<&G::ShiftTileUpPos>()},
        {"ShifGridTooneToUpCellPos", method<&G::ShifGridTooneToUpCellPos>()},
        {"AgainCheckToMergedTooneAfterShifUp", sequence<&G::AgainCheckToMergedTooneAfterShifUp>()},
        {"AgainCheckToMergedToone_ShiftUp", sequence<&G::AgainCheckToMergedToone_ShiftUp>()},
        {"ColumClickSeriveOnOFf", method<&G::ColumClickSeriveOnOFf>()},
        {"DelayToOpenClickService", method<&G::DelayToOpenClickService>()},
        // game over
        {"CheckGamOver", sequence<&G::CheckGamOver>()},
        {"SetGrayColorToTooneOnGameOverAnd_OpenDestoryEffect",
         method<&G::SetGrayColorToTooneOnGameOverAnd_OpenDestoryEffect>()},
        {"SpawnDestoryEffectOnGOver", method<&G::SpawnDestoryEffectOnGOver>()},
        {"DelayToShowGameOverDB", method<&G::DelayToShowGameOverDB>()},
        {"ShowGamOverDialoge", sequence<&G::ShowGamOverDialoge>()},
    };
    return table;
}

// Every subsystem's table in one: a name is published by one subsystem only.
const platform::MethodTable& GameManager::methods() const {
    static const platform::MethodTable table = [] {
        platform::MethodTable all;
        for (const platform::MethodTable* part : {&board_methods(), &saved_board_methods(), &undo_methods(),
                                                  &magic_stick_methods(), &scores_methods(), &redeem_store_methods()})
            all.insert(part->begin(), part->end());
        return all;
    }();
    return table;
}
