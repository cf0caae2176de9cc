// GameManager: whether the board is at rest, which undo, the magic stick and the saved board
// wait for.
#include <cmath>

#include "board/game_manager.h"
#include "game_state/switches.h"

namespace {

constexpr float kSlack = 1e-3f;

bool in_place(const platform::Node& toon) {
    const platform::Vec3 p = toon.local_position();
    return !toon.removal_pending() && std::abs(p.x) < kSlack && std::abs(p.y) < kSlack;
}

bool grown(const platform::Node& toon) {
    return std::abs(toon.local_scale().x - 1) < kSlack && std::abs(toon.local_scale().y - 1) < kSlack;
}

}  // namespace

bool GameManager::IsBoardAtRest() const {
    // The holder holds exactly its next toon: no shot in flight, no refill pending.
    platform::Node* holder = TempToonTileHolder.get();
    if (!holder || holder->child_count() != 1) return false;
    platform::Node* waiting = holder->child(0).get();
    if (!waiting || waiting->removal_pending()) return false;
    // A launching toon waits at its column's foot, still the holder's child, with shots shut
    // until its flight starts 0.02 s later. (An abandoned launch leaves it there with shots open.)
    const bool off_its_place =
        std::abs(waiting->local_position().x) > kSlack || std::abs(waiting->local_position().y) > kSlack;
    if (off_its_place && !AppController::IsClickSeriveOn) return false;
    if (!AreBoardToonsInPlace()) return false;
    // ... and none is still growing (a merge result).
    for (NodeRef tile_ref : GridAllTilesList)
        if (platform::Node* tile = tile_ref.get(); tile && tile->child_count() == 1 && !grown(*tile->child(0).get()))
            return false;
    return true;
}

bool GameManager::AreBoardToonsInPlace() const {
    for (NodeRef tile_ref : GridAllTilesList) {
        platform::Node* tile = tile_ref.get();
        if (!tile || tile->child_count() == 0) continue;
        if (tile->child_count() > 1) return false;
        platform::Node* toon = tile->child(0).get();
        if (!toon || !in_place(*toon)) return false;
    }
    return true;
}
