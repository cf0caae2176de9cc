// BestScore: the best game score on the game-over dialog.
#include "shell/best_score.h"

#include <string>

#include "board/game_manager.h"
#include "scores/best_score.h"

void BestScore::on_start() { started_with_ = best_score::best(); }

void BestScore::on_update() {
    const int best = best_score::best();
    // shown_ starts at -1, so a best of 0 is still written on the first update.
    if (best != shown_) {
        shown_ = best;
        platform::set_text(BestText, "Best: " + std::to_string(best));
    }
    const GameManager* gm = board.get();
    // Starting from 50, a game at 60 earns the mark; equalling 50 does not.
    const bool new_best = gm && gm->TotalInGameTrophy > started_with_ && gm->TotalInGameTrophy >= best;
    if (platform::Node* mark = NewBestMark.get(); mark && mark->active_self() != new_best) mark->set_active(new_best);
}
