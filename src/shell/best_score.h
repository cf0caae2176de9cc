// BestScore: the best game score (scores/best_score.h) on the game-over dialog ("Best: N"),
// with "New best!" when the game that ended set it.
#pragma once

#include "platform/node.h"

class GameManager;

class BestScore : public platform::ScriptOf<BestScore> {
public:
    platform::ScriptRef<GameManager> board;
    platform::NodeRef BestText;     // on the game-over dialog
    platform::NodeRef NewBestMark;  // shown there when this game set the best

    void on_start() override;
    void on_update() override;

private:
    int started_with_ = 0;  // the best when this play scene started
    int shown_ = -1;
};
