// GameLoopEndChartBoost, MainMenuChartBoost: when interstitials are asked for: at the end of a
// game, and when the main menu opens after play (the switch AppController::chartBoostMainMenu).
#pragma once

#include "platform/node.h"

// On the end-of-game panel: every time the panel shows, an interstitial 0.2 s later, and
// one more at the next main menu.
class GameLoopEndChartBoost : public platform::ScriptOf<GameLoopEndChartBoost> {
public:
    static constexpr double kDelaySeconds = 0.2;

    void on_enable() override;
    const platform::MethodTable& methods() const override;

    void Fun();
};

// In the main menu: one interstitial at its start when one is due.
class MainMenuChartBoost : public platform::ScriptOf<MainMenuChartBoost> {
public:
    void on_start() override;
};
