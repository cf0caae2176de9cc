// The start of the app: the consent question, the advertising service's start and the
// 3-second load of the next scene; plus two minimal alternatives (SplashScript, QuitAPP).
#pragma once

#include <string>

#include "platform/node.h"

class SplashSceneHandler : public platform::ScriptOf<SplashSceneHandler> {
public:
    platform::NodeRef PrivacyPolicyPanel;  // the consent panel: answer buttons, privacy link
    platform::NodeRef Loading;             // the loading indicator
    bool firstScene = false;               // this one drives the start; clear: it only records answers

    static constexpr double kLoadDelaySeconds = 3.0;

    void on_start() override;
    const platform::MethodTable& methods() const override;

    void ConsentSet(bool agree);
    void OpenUrl(const std::string& address);
    void NextScene();
    void LoadScene();  // the delayed call: the scene after this one in build order
};

// Tells the ad service the player's stored answer to the consent question (a stored "Consent"
// of "1" asks for non-personalised ads); called wherever the game learns or uses the answer.
void TellAdsTheConsent();

// A splash that goes to the main menu at once.
class SplashScript : public platform::ScriptOf<SplashScript> {
public:
    void on_start() override;
};

// Quits the app whenever the back key goes down, whatever is open.
class QuitAPP : public platform::ScriptOf<QuitAPP> {
public:
    void on_update() override;
};
