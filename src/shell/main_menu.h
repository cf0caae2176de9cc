// The main menu's scripts: the entrance (Cartone), the rate button and the privacy link.
#pragma once

#include <string>
#include <vector>

#include "platform/node.h"

// The main menu's entrance: the buttons appear when the entrance animation ends, or at once
// on every visit after the first.
class Cartone : public platform::ScriptOf<Cartone> {
public:
    static inline bool IsfirstTimeCome = false;  // the entrance was shown (or skipped) once
    static void ResetStatics() { IsfirstTimeCome = false; }

    std::vector<platform::NodeRef> Btns;  // the menu buttons, in order
    platform::NodeRef SetTitle;           // the title picture

    void on_start() override;
    const platform::MethodTable& methods() const override;

    void SetButtonsValue();
    void SetTitleScale();  // fits the title to the screen's ratio key
};

// The rate button: remembers that the player rated and opens the game's store page.
class RateToGame : public platform::ScriptOf<RateToGame> {
public:
    std::string GameId;  // the game's identifier in the app store

    void on_start() override;
    const platform::MethodTable& methods() const override;

    void Clicked();
};

// A privacy-policy button.
class privacyScript : public platform::ScriptOf<privacyScript> {
public:
    std::string privacyPolicyUrl;

    const platform::MethodTable& methods() const override;

    void OpenPrivacyPilcyLink();
};
