/*
 * Answers questions about the current frame straight from the engine's tree, the board controller
 * and the shared switches, keeping no state of its own. The shot questions build on one another:
 * the gate needs the right switches and a toon in the holder, and only behind it are columns and
 * presses tried. The column choice reads the holder's toon without testing for it. The dialog
 * question stands apart and also works with no board.
 */
#include "app/watch/probes.h"

#include <algorithm>
#include <string>

#include "board/column.h"
#include "board/game_manager.h"
#include "board/grid_tile.h"
#include "board/holder_tap.h"
#include "board/rules.h"
#include "game_state/switches.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/hit_tests.h"
#include "platform/view.h"
#include "shell/scene_flow.h"

namespace app::probes {

using platform::engine;
using platform::Node;
using platform::NodeRef;

namespace {

// A press at the node's centre reaches it: no interface node takes the press and no other
// collider lies in front of it.
bool press_reaches(NodeRef target) {
    Node* n = target.get();
    if (!n) return false;
    const platform::Engine& e = engine();
    const platform::Vec2 pixel = e.view().world_to_screen(n->world_position());
    const auto& screen = e.view().screen();
    // Width and height are exclusive: on a screen 720 wide, x = 719.5 passes and 720 does not.
    if (pixel.x < 0 || pixel.y < 0 || pixel.x >= static_cast<float>(screen.width) ||
        pixel.y >= static_cast<float>(screen.height))
        return false;
    return !e.hits().ui_at(pixel) && e.hits().first_collider_at(e.view().screen_to_world(pixel).xy()) == target;
}

template <class T>
T* root_script() {
    // Only the roots themselves are searched, not their children; the first live one with the
    // script wins.
    for (NodeRef root : engine().tree().roots())
        if (Node* n = root.get(); n && !n->removal_pending() && n->active_in_hierarchy())
            if (T* t = n->get_script<T>()) return t;
    return nullptr;
}

}  // namespace

GameManager* board() {
    Node* n = engine().find("GameManager").get();
    return n ? n->get_script<GameManager>() : nullptr;
}

bool holder_ready(const GameManager& gm) {
    Node* holder = gm.TempToonTileHolder.get();
    return holder && holder->child_count() == 1 && !holder->child(0)->removal_pending();
}

bool shot_gate_open(const GameManager& gm) {
    // True also promises that the holder's child(0) exists, which player_can_shoot relies on when
    // it reads the toon's number.
    return AppController::IsClickSeriveOn && !AppController::IsFatchingStop && !AppController::IsMagicSericeOn &&
           holder_ready(gm);
}

platform::NodeRef holder_tap_area() {
    TooneHolderClick* tap = root_script<TooneHolderClick>();
    return tap ? tap->self() : NodeRef{};
}

int greedy_column(const GameManager& gm) {
    // Read unchecked, so call this only once holder_ready or shot_gate_open has said yes.
    const int holder_number = rules::toon_number(gm.TempToonTileHolder->child(0));
    int best = -1;
    // Below zero, so that the poorest landing (index 0, no merge, score 0) still beats having no
    // choice.
    long best_score = -1;
    const int columns = static_cast<int>(gm.GridAll_Colunmlist.size());
    for (int c = 0; c < columns; ++c) {
        Node* column = gm.GridAll_Colunmlist[static_cast<size_t>(c)].get();
        const rules::Landing land = rules::landing(*column, holder_number);
        if (land.index < 0) continue;
        long score = land.index * 10;         // room left
        if (land.onto_toon) score += 100000;  // merge at the bottom
        const GridTiles* at = land.tile->get_script<GridTiles>();
        const long partners = at ? static_cast<long>(rules::equal_neighbours(*at, holder_number).size()) : 0;
        // Partners outweigh room: a toon 8 landing on index 3 beside two equals, not onto a toon,
        // scores 30 + 2 * 100000 * 8 = 1600030. The max keeps partners counting when the number is
        // 0.
        score += partners * 100000L * std::max(1, holder_number);
        // Strictly greater: on a tie the column with the lower index stays chosen.
        if (score > best_score) {
            best_score = score;
            best = c;
        }
    }
    return best;
}

bool player_can_shoot(const GameManager& gm) {
    if (!shot_gate_open(gm)) return false;
    const int holder_number = rules::toon_number(gm.TempToonTileHolder->child(0));
    for (NodeRef column : gm.GridAll_Colunmlist) {
        Node* c = column.get();
        if (!c || !c->active_in_hierarchy() || !c->collider || !c->collider->enabled) continue;
        if (rules::takes_toon(*c, holder_number) && press_reaches(column)) return true;
    }
    // The holder's tap area shoots into its column, whose collider it does not need.
    if (AppController::IsTooneDestoryServiceOn) return false;
    const NodeRef area = holder_tap_area();
    Node* column = area ? area->get_script<TooneHolderClick>()->CenterColumnObj.get() : nullptr;
    // The toon must fit the middle column, but the press is tested on the tap area, which is what
    // the finger meets.
    return column && rules::takes_toon(*column, holder_number) && press_reaches(area);
}

bool dialog_showing(const GameManager* gm) {
    if (engine().ads().overlay().showing != platform::AdKind::None) return true;
    for (NodeRef dialog : UI_Controller::CurrenOpenDe)
        if (platform::active_in_hierarchy(dialog)) return true;
    if (const UI_Controller* flow = root_script<UI_Controller>())
        if (platform::active_in_hierarchy(flow->CurrentGameLostDb) ||
            platform::active_in_hierarchy(flow->RateUsDialoge))
            return true;
    if (!gm) return false;
    for (NodeRef dialog : {gm->GameOverDialog, gm->GreatJobTargetShowDB, gm->RedeemStoreDB})
        if (platform::active_in_hierarchy(dialog)) return true;
    // Armed, the magic stick waits for a toon to be chosen or for its button to disarm it.
    Node* stick_button = gm->MagicStickBtn.get();
    // The switch alone is not enough: without the glow this is false, and Watch's stillness clock
    // keeps running.
    return AppController::IsMagicSericeOn && stick_button && stick_button->active_in_hierarchy() &&
           stick_button->sprite && stick_button->sprite->shine;
}

std::string switches() {
    std::string out;
    for (const AppSwitch& s : kAppSwitches)
        if (s.flag) out.append(s.name).append(*s.flag ? "=1 " : "=0 ");
    out.append("IsDialogeActive=").append(UI_Controller::IsDialogeActive ? "1" : "0");
    return out.append(" stack=").append(std::to_string(UI_Controller::CurrenOpenDe.size()));
}

}  // namespace app::probes
