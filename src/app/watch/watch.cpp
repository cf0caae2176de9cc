/*
 * Checks a running game against its own rules once per frame and reports the first broken one as a
 * sentence, or "" when all hold. The frame check goes from the toons on the board to the stored
 * board, the player's numbers, the store's written form and an optional extra rule, and last asks
 * whether the game is stuck. Between frames it remembers the stored board of the last rest, the
 * store last read back, and the board's last look with the time it last changed. A reset forgets
 * these before another run; a board put in place from outside is announced through board_set_up.
 */
#include "app/watch/watch.h"

#include <cmath>

#include "app/watch/probes.h"
#include "board/game_manager.h"
#include "board/toon.h"
#include "game_state/player_numbers.h"
#include "game_state/store_keys.h"
#include "game_state/switches.h"
#include "shell/scene_flow.h"

namespace app::watch {

using platform::engine;
using platform::Node;
using platform::NodeRef;

namespace {

// A toon shows the number and the picture of its kind (its catalogue id).
std::string broken_kind(const GameManager& gm, const Node& toon, const std::string& where) {
    const ToonCharacterTile* t = toon.get_script<ToonCharacterTile>();
    if (!t) return where + " holds '" + toon.name + "', which is no toon";
    const int id = t->ToonTileId;
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (id < 0 || static_cast<size_t>(id) >= gm.ToonCharterTileslist.size())
        return where + " holds a toon of id " + std::to_string(id) + ", outside the catalogue";
    const Node* kind = gm.ToonCharterTileslist[static_cast<size_t>(id)].get();
    // The catalogue node's name is the number: if the kind at id 3 is named "16", the toon must be
    // numbered 16 and named "16" too. A missing kind or a name that is no number counts as broken.
    const std::optional<int> number = kind ? player_numbers::parse_int(kind->name) : std::nullopt;
    if (!number || t->ToonTile_Number != *number || toon.name != kind->name)
        return where + " holds a toon of id " + std::to_string(id) + " numbered " + std::to_string(t->ToonTile_Number) +
               " and named '" + toon.name + "' (its kind: " + (kind ? kind->name : std::string("none")) + ")";
    // A toon without a sprite skips the picture test.
    if (toon.sprite && toon.sprite->picture != gm.GetTooneSprite(id))
        return where + " holds a toon of id " + std::to_string(id) + " showing the picture '" + toon.sprite->picture +
               "'";
    return "";
}

// Toons in flight: top-level nodes with a toon script.
template <class Visit>
void for_each_free_toon(Visit visit) {
    // Toons in a tile or in the holder are children there, so they never turn up among the roots.
    for (NodeRef root : engine().tree().roots())
        if (Node* n = root.get(); n && !n->removal_pending() && n->get_script<ToonCharacterTile>()) visit(*n);
}

void add_node(std::vector<double>& out, const Node& n) {
    const platform::Vec3 p = n.local_position();
    // Index and generation together identify the node, so a new toon in a reused slot still
    // changes the look, even at the same place and size.
    out.insert(out.end(), {static_cast<double>(n.self().index), static_cast<double>(n.self().generation),
                           static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(n.local_scale().x),
                           static_cast<double>(n.local_scale().y), n.removal_pending() ? 1.0 : 0.0});
}

// What changes while the game is busy: every toon in its tile, in the holder and in flight,
// with its place and size, the magic stick, and the shared switches (a launch only turns the
// gate off until its flight starts).
std::vector<double> board_look(const GameManager& gm) {
    std::vector<double> look{static_cast<double>(gm.self().index), static_cast<double>(gm.self().generation)};
    for (const AppSwitch& s : kAppSwitches)
        if (s.flag) look.push_back(*s.flag ? 1 : 0);
    look.insert(look.end(), {static_cast<double>(gm.IsUndoPress), static_cast<double>(UI_Controller::IsDialogeActive),
                             static_cast<double>(UI_Controller::CurrenOpenDe.size())});
    for (NodeRef tile : gm.GridAllTilesList) {
        const Node* t = tile.get();
        // A missing tile gives -1, which keeps it apart from an empty one, 0.
        look.push_back(t ? t->child_count() : -1);
        if (t)
            for (NodeRef toon : t->children()) add_node(look, *toon);
    }
    if (const Node* holder = gm.TempToonTileHolder.get()) {
        look.push_back(holder->child_count());
        for (NodeRef toon : holder->children()) add_node(look, *toon);
    }
    for_each_free_toon([&](const Node& toon) {
        add_node(look, toon);
        const platform::Vec3 w = toon.world_position();
        look.insert(look.end(), {static_cast<double>(w.x), static_cast<double>(w.y)});
    });
    if (const Node* stick = gm.MagicStick.get()) {
        const platform::Vec3 w = stick->world_position();
        look.insert(look.end(),
                    {stick->active_in_hierarchy() ? 1.0 : 0.0, static_cast<double>(w.x), static_cast<double>(w.y)});
    }
    return look;
}

}  // namespace

// Goes through the tiles, then the holder, then the toons in flight, and returns the first fault
// found, "" when there is none. More than one child is a fault whatever the children are.
std::string broken_board_rule(const GameManager& gm) {
    for (NodeRef tile : gm.GridAllTilesList) {
        const Node* t = tile.get();
        if (!t) continue;
        if (t->child_count() > 1)
            return "grid tile " + t->name + " holds " + std::to_string(t->child_count()) + " children";
        if (t->child_count() == 1)
            if (std::string broken = broken_kind(gm, *t->child(0), "grid tile " + t->name); !broken.empty())
                return broken;
    }
    if (const Node* holder = gm.TempToonTileHolder.get()) {
        if (holder->child_count() > 1) return "the holder holds " + std::to_string(holder->child_count()) + " children";
        if (holder->child_count() == 1)
            if (std::string broken = broken_kind(gm, *holder->child(0), "the holder"); !broken.empty()) return broken;
    }
    std::string broken;
    for_each_free_toon([&](const Node& toon) {
        // The visit cannot be stopped early, so this test keeps the first fault from being
        // overwritten by later toons.
        if (broken.empty()) broken = broken_kind(gm, toon, "the air");
    });
    return broken;
}

// The stored numbers are checked even without a board; the scores and texts need one. A text that
// does not parse as a number is passed over, and zero is allowed throughout.
std::string broken_number_rule(const GameManager* gm) {
    const platform::Prefs& prefs = engine().prefs();
    for (const char* key : store_keys::kPlayerNumbers)
        if (const int v = prefs.get_int(key); v < 0)
            return std::string("the stored ") + key + " is " + std::to_string(v);
    if (!gm) return "";
    if (gm->TotalInGameTrophy < 0) return "the game score is " + std::to_string(gm->TotalInGameTrophy);
    if (gm->AllTrophiesInGame < 0) return "the trophy balance is " + std::to_string(gm->AllTrophiesInGame);
    // Every text of the board controller that shows a number shows one of the player's.
    for (const GameManager::NamedNode& text : GameManager::TextNodes())
        if (std::optional<int> v = player_numbers::parse_int(platform::text_of(gm->*text.field)); v && *v < 0)
            return std::string(text.name) + " shows " + std::to_string(*v);
    return "";
}

std::string broken_store_rule() {
    const auto& values = engine().prefs().all();
    // Two separate faults can follow: text that does not parse at all, and text that parses to
    // other values.
    const auto read_back = platform::Prefs::parse(platform::Prefs::serialize(values));
    if (!read_back) return "the store's written form does not read back";
    if (*read_back != values) return "the store reads back different from what was written";
    return "";
}

// The board a flush writes now, as its tile entries.
// (Entries without "SaveValue" 1 are never restored: no board is stored.)
static std::map<std::string, std::string> stored_board() {
    std::map<std::string, std::string> stored;
    const auto& values = engine().prefs().to_write();
    // The value must be the integer 1; a string "1" is another type and does not match.
    if (const auto save = values.find(store_keys::kBoardSaved);
        save == values.end() || save->second != platform::Prefs::Value(1))
        return stored;
    for (const auto& [key, value] : engine().prefs().to_write())
        if (key.rfind(store_keys::kSavedTilePrefix, 0) == 0)
            if (const std::string* text = std::get_if<std::string>(&value)) stored[key] = *text;
    return stored;
}

std::string Watch::broken_rest_rule(const GameManager& gm) {
    std::map<std::string, std::string> stored = stored_board();
    // A board set up from outside need not match the tiles. It is exempt while the stored entries
    // stay exactly as they were; the first difference ends the exemption for good and the rules
    // below apply from that same frame.
    if (set_up_over_) {
        if (stored == *set_up_over_) return "";
        set_up_over_.reset();
    }
    // Only the entries of this board's tiles are its stored board ("GridTile08", or one past
    // its tiles from a board of another shape, is never read).
    std::map<std::string, std::string> of_tiles;
    for (size_t i = 0; i < gm.GridAllTilesList.size(); ++i)
        if (const auto it = stored.find(store_keys::saved_tile(i)); it != stored.end()) of_tiles.insert(*it);
    stored = std::move(of_tiles);
    if (AppController::IsGameOverFound) {  // the lost game is erased, at once or as it is cleared
        rest_board_ = stored;
        return "";
    }
    // A move must leave the stored board alone until the next rest. Before the first rest is
    // recorded there is nothing to compare with, so the frame passes.
    if (!gm.IsStoreAtRest()) {
        if (rest_board_ && stored != *rest_board_)
            return "in a move, the stored board is not the board of the last rest";
        return "";
    }
    // Built in the stored form: a tile named T holding a toon of id 3 must be stored as "T,3".
    // Empty tiles add no entry, so an entry left behind for an emptied tile makes the maps differ.
    std::map<std::string, std::string> on_tiles;
    for (size_t i = 0; i < gm.GridAllTilesList.size(); ++i)
        if (const Node* tile = gm.GridAllTilesList[i].get())
            if (const Node* toon = tile->child(0).get())
                if (const auto* t = toon->get_script<ToonCharacterTile>())
                    on_tiles[store_keys::saved_tile(i)] = tile->name + "," + std::to_string(t->ToonTileId);
    if (stored != on_tiles) return "at a rest, the stored board is not the board on the tiles";
    // Recorded only after the match, as the reference for the coming move.
    rest_board_ = std::move(stored);
    return "";
}

std::string Watch::after_frame() {
    GameManager* gm = probes::board();
    if (gm)
        if (std::string broken = broken_board_rule(*gm); !broken.empty()) return broken;
    // The stored board is compared only once the controller has started and while no quit is
    // requested.
    if (gm && gm->started() && !engine().quit_requested())
        if (std::string broken = broken_rest_rule(*gm); !broken.empty()) return broken;
    if (std::string broken = broken_number_rule(gm); !broken.empty()) return broken;
    // The store is read back whenever it differs from the one read back last.
    if (engine().prefs().all() != checked_store_) {
        if (std::string broken = broken_store_rule(); !broken.empty()) return broken;
        // Remembered only after a pass, so a store that fails is tested again on the next call.
        checked_store_ = engine().prefs().all();
    }
    if (extra_rule_)
        if (std::string broken = extra_rule_(); !broken.empty()) return broken;

    const double now = engine().time();
    if (!gm || engine().quit_requested()) {
        // A look is never empty, so clearing this makes the next board count as changed and its
        // stillness start afresh.
        last_.clear();
        quiet_since_ = now;
        return "";
    }
    std::vector<double> look = board_look(*gm);
    // An open dialog restarts the clock on every frame, so the full wait begins only after it has
    // gone.
    if (look != last_ || probes::dialog_showing(gm)) quiet_since_ = now;
    last_ = std::move(look);
    // The epsilon lets a wait that falls short only by rounding count as full. Stillness alone is
    // no fault: a board that can take a shot is simply waiting for the player.
    if (now - quiet_since_ < kStillSeconds - platform::Clock::kEpsilon || probes::player_can_shoot(*gm)) return "";
    return "the board has been still for " + std::to_string(static_cast<int>(kStillSeconds)) +
           " s with no dialog on screen, yet it takes no shot and shows no game-over dialog (" + probes::switches() +
           ")";
}

// Call this after the new board is in the store, since the snapshot is what later frames are
// compared with. An empty snapshot counts as well: the exemption then lasts until some tile entry
// appears.
void Watch::board_set_up() { set_up_over_ = stored_board(); }

void Watch::reset() {
    last_.clear();
    rest_board_.reset();
    set_up_over_.reset();
    checked_store_.clear();
    // Starts from the present, so time before the reset does not count as stillness. The extra
    // rule is not cleared here and stays in force.
    quiet_since_ = engine().time();
}

}  // namespace app::watch
