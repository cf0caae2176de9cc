/*
 * Takes the app from its first scene to the next one, holding it back until the consent question
 * has an answer in the store. A stored answer lets on_start go straight on; otherwise the panel
 * stays up until ConsentSet records one. Both ways tell the ad service the answer and then meet in
 * NextScene, which shows the loading indicator and loads the following scene after a delay.
 */
#include "shell/splash.h"

#include "game_state/store_keys.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scenes.h"

using platform::engine;
using platform::method;

// ---------------------------------------------------------------- SplashSceneHandler

void SplashSceneHandler::on_start() {
    if (!firstScene) return;
    if (engine().prefs().get_int(store_keys::kConsentAnswered) != 1) {
        platform::set_active(PrivacyPolicyPanel, true);  // wait for an answer
        return;
    }
    // The answer is passed on before initialize, so the service starts with the player's choice
    // already set.
    TellAdsTheConsent();
    engine().ads().initialize();
    platform::set_active(PrivacyPolicyPanel, false);
    NextScene();
}

// Stores the answer inverted: agreeing writes "0", refusing writes "1", the value
// TellAdsTheConsent compares with.
void SplashSceneHandler::ConsentSet(bool agree) {
    platform::Prefs& prefs = engine().prefs();
    prefs.set_text(store_keys::kConsent, agree ? "0" : "1");
    prefs.set_int(store_keys::kConsentAnswered, 1);
    TellAdsTheConsent();
    if (firstScene) {
        platform::set_active(PrivacyPolicyPanel, false);
        NextScene();
    }
    platform::set_active(PrivacyPolicyPanel, false);
    engine().ads().initialize();
}

void SplashSceneHandler::OpenUrl(const std::string& address) { engine().open_address(address); }

void SplashSceneHandler::NextScene() {
    if (!firstScene) return;
    engine().ads().initialize();
    platform::set_active(Loading, true);
    invoke("LoadScene", kLoadDelaySeconds);
}

// Goes by build order, so the scene to open must directly follow this one.
void SplashSceneHandler::LoadScene() { engine().scenes().load(engine().scenes().index() + 1); }

const platform::MethodTable& SplashSceneHandler::methods() const {
    static const platform::MethodTable table{
        {"ConsentSet", method<&SplashSceneHandler::ConsentSet>()},
        {"OpenUrl", method<&SplashSceneHandler::OpenUrl>()},
        {"NextScene", method<&SplashSceneHandler::NextScene>()},
        {"LoadScene", method<&SplashSceneHandler::LoadScene>()},
    };
    return table;
}

// Any stored text other than "1" leaves personalised ads on.
void TellAdsTheConsent() {
    engine().ads().set_non_personalised(engine().prefs().get_text(store_keys::kConsent) == "1");
}

// ---------------------------------------------------------------- SplashScript, QuitAPP

void SplashScript::on_start() { engine().scenes().load("MainMenu"); }

void QuitAPP::on_update() {
    if (engine().input().back_key_down()) engine().quit();
}
