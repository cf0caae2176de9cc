// AppController: the switches shared by the whole app. Process-wide: set to their defaults
// once, they survive scene loads (a fresh process resets them).
#pragma once

struct AppController {
    static inline bool IsClickSeriveOn = true;          // shots are accepted
    static inline bool IsMagicSericeOn = false;         // magic mode: a press on a toon chooses it
    static inline bool IsTooneDestoryServiceOn = false; // a toon has been chosen for the magic stick
    static inline bool IsFatchingStop = false;          // a merge chain runs
    static inline bool IsGameOverFound = false;         // the game is over
    static inline float Musicvalue = 1.0f;              // music volume
    static inline float Soundvalue1 = 1.0f;             // sound-effect volume
    static inline bool chartBoostMainMenu = false;      // the main menu asks for an interstitial at its next start
    // A play scene was created in this process: the main menu's rate prompt waits for one.
    // The scene flow shows it as UI_Controller::isFromeGamePlay.
    static inline bool isFromeGamePlay = false;

    static void ResetStatics() {
        IsClickSeriveOn = true;
        IsMagicSericeOn = IsTooneDestoryServiceOn = IsFatchingStop = IsGameOverFound = false;
        Musicvalue = Soundvalue1 = 1.0f;
        chartBoostMainMenu = false;
        isFromeGamePlay = false;
    }
};
