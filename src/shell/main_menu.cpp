/*
 * Brings up the main menu's buttons, fits its title and handles the rating and privacy links. A
 * static flag carries the entrance state between visits: SetButtonsValue sets it, and the next
 * on_start reads it to skip the animation. The rating lives in the preferences instead, seeded
 * with 0 at start and set to 1 by a click that opened something.
 */
#include "shell/main_menu.h"

#include "game_state/store_keys.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/view.h"
#include "shell/screen_ratio.h"

using platform::engine;
using platform::method;

// ---------------------------------------------------------------- Cartone

void Cartone::on_start() {
    if (!IsfirstTimeCome) return;  // the authored entrance plays and ends in SetButtonsValue
    SetButtonsValue();
    // Stops the entrance from animating buttons that are already on.
    if (node().animator) node().animator->enabled = false;
}

void Cartone::SetButtonsValue() {
    for (platform::NodeRef button : Btns) platform::set_active(button, true);
    IsfirstTimeCome = true;
}

void Cartone::SetTitleScale() {
    const float key = CurrentScreenRatioKey();
    // Set before the null check, so it applies even without a title.
    engine().view().screen().sleep = platform::SleepTimeout::SystemSetting;
    platform::Node* title = SetTitle.get();
    if (!title) return;
    // These exact float comparisons need the key to be the very same rounded value; any other key
    // leaves the title's scale unchanged.
    if (key == 0.63f || key == 0.75f) title->set_local_scale({0.9f, 0.9f, 0.9f});
    else if (key == 0.47f) title->set_local_scale({0.8f, 0.8f, 0.8f});
}

const platform::MethodTable& Cartone::methods() const {
    static const platform::MethodTable table{
        {"SetButtonsValue", method<&Cartone::SetButtonsValue>()},
        {"SetTitleScale", method<&Cartone::SetTitleScale>()},
    };
    return table;
}

// ---------------------------------------------------------------- RateToGame

void RateToGame::on_start() {
    platform::Prefs& prefs = engine().prefs();
    // An existing value is kept, so a recorded 1 survives later visits.
    if (prefs.has(store_keys::kRated)) return;
    prefs.set_int(store_keys::kRated, 0);
    prefs.flush();
}

void RateToGame::Clicked() {
    // The rating is recorded only when something was opened for it (a browser opens the
    // game's web page instead of the store page).
    if (!engine().open_address("market://details?id=" + GameId)) return;
    platform::Prefs& prefs = engine().prefs();
    prefs.set_int(store_keys::kRated, 1);
    prefs.flush();
}

const platform::MethodTable& RateToGame::methods() const {
    static const platform::MethodTable table{{"Clicked", method<&RateToGame::Clicked>()}};
    return table;
}

// ---------------------------------------------------------------- privacyScript

void privacyScript::OpenPrivacyPilcyLink() { engine().open_address(privacyPolicyUrl); }

const platform::MethodTable& privacyScript::methods() const {
    static const platform::MethodTable table{{"OpenPrivacyPilcyLink", method<&privacyScript::OpenPrivacyPilcyLink>()}};
    return table;
}
