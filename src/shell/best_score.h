// BestScore: the highest game score ever reached, kept under "BestGameScore" as soon as a
// game passes it, and shown on the game-over dialog ("Best: N"), with "New best!" when the
// game that ended set it.
#pragma once

#include "platform/node.h"

class GameManager;

class BestScore : public platform::ScriptOf<BestScore> {
public:
    static constexpr const char* kKey = "BestGameScore";

    platform::ScriptRef<GameManager> board;
    platform::NodeRef BestText;     // on the game-over dialog
    platform::NodeRef NewBestMark;  // shown there when this game set the best

    void on_start() override;
    void on_update() override;

private:
    void show();
    int shown_ = -1;
    bool new_best_ = false;  // this game passed the best it started with
};
