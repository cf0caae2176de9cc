// GameLoopEndChartBoost and MainMenuChartBoost: when interstitials are asked for.
#include "ads/interstitial_triggers.h"

#include "game_state/switches.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "shell/pointer_tests.h"

using platform::engine;
using platform::method;

void GameLoopEndChartBoost::on_enable() {
    // Set as the panel shows and not in Fun, so the interstitial due at the menu does not depend
    // on the delayed call having run.
    AppController::chartBoostMainMenu = true;
    invoke("Fun", kDelaySeconds);
}

void GameLoopEndChartBoost::Fun() {
    UtilityAds_Cp::ShowAds_CP();
    engine().log().write("game over: interstitial requested");
}

// on_enable names Fun by string in its invoke, so the key here must keep the same spelling.
const platform::MethodTable& GameLoopEndChartBoost::methods() const {
    static const platform::MethodTable table{{"Fun", method<&GameLoopEndChartBoost::Fun>()}};
    return table;
}

void MainMenuChartBoost::on_start() {
    if (AppController::chartBoostMainMenu) {
        UtilityAds_Cp::ShowAds_CP();
        engine().log().write("main menu: interstitial requested");
    }
    // Cleared after the test, so a menu opened again without another end-of-game panel asks for
    // nothing.
    AppController::chartBoostMainMenu = false;
}
