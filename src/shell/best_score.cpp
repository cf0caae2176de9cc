// BestScore: the highest game score ever reached.
#include "shell/best_score.h"

#include <string>

#include "board/game_manager.h"
#include "platform/engine.h"
#include "platform/prefs.h"

using platform::engine;

void BestScore::on_start() {
    new_best_ = false;
    show();
}

void BestScore::on_update() {
    const GameManager* gm = board.get();
    if (!gm) return;
    platform::Prefs& prefs = engine().prefs();
    // Kept at once: the store is written with everything else when the app pauses or quits.
    if (gm->TotalInGameTrophy > prefs.get_int(kKey)) {
        prefs.set_int(kKey, gm->TotalInGameTrophy);
        new_best_ = true;
    }
    show();
}

void BestScore::show() {
    const int best = engine().prefs().get_int(kKey);
    if (best != shown_) {
        shown_ = best;
        platform::set_text(BestText, "Best: " + std::to_string(best));
    }
    if (platform::Node* mark = NewBestMark.get(); mark && mark->active_self() != new_best_) mark->set_active(new_best_);
}
