// AppController: the switches shared by the whole app. Process-wide: set to their defaults
// once, they survive scene loads (a fresh process resets them). kAppSwitches lists them all.
#pragma once

struct AppController {
    static inline bool IsClickSeriveOn = true;           // shots are accepted
    static inline bool IsMagicSericeOn = false;          // magic mode: a press on a toon chooses it
    static inline bool IsTooneDestoryServiceOn = false;  // a toon has been chosen for the magic stick
    static inline bool IsFatchingStop = false;           // a merge chain runs
    static inline bool IsGameOverFound = false;          // the game is over
    static inline float Musicvalue = 1.0f;               // music volume
    static inline float Soundvalue1 = 1.0f;              // sound-effect volume
    static inline bool chartBoostMainMenu = false;       // the main menu asks for an interstitial at its next start
    // A play scene was created in this process: the main menu's rate prompt waits for one.
    // The scene flow shows it as UI_Controller::isFromeGamePlay.
    static inline bool isFromeGamePlay = false;

    static void ResetStatics();  // every switch to its value in a fresh process
};

// One switch by its name: a flag or a volume, with its value in a fresh process.
struct AppSwitch {
    const char* name;
    bool* flag;     // a flag, or
    float* volume;  // a volume from 0 to 1
    float fresh;    // a flag: 1 on, 0 off
    bool dumped;    // the simulator's dump shows it under switches
};

// Every switch, in the order of the simulator's dump.
inline constexpr AppSwitch kAppSwitches[] = {
    {"IsClickSeriveOn", &AppController::IsClickSeriveOn, nullptr, 1, true},
    {"IsMagicSericeOn", &AppController::IsMagicSericeOn, nullptr, 0, true},
    {"IsTooneDestoryServiceOn", &AppController::IsTooneDestoryServiceOn, nullptr, 0, true},
    {"IsFatchingStop", &AppController::IsFatchingStop, nullptr, 0, true},
    {"IsGameOverFound", &AppController::IsGameOverFound, nullptr, 0, true},
    {"Musicvalue", nullptr, &AppController::Musicvalue, 1, true},
    {"Soundvalue1", nullptr, &AppController::Soundvalue1, 1, true},
    {"chartBoostMainMenu", &AppController::chartBoostMainMenu, nullptr, 0, true},
    {"isFromeGamePlay", &AppController::isFromeGamePlay, nullptr, 0, false},
};

inline void AppController::ResetStatics() {
    for (const AppSwitch& s : kAppSwitches) {
        if (s.flag) *s.flag = s.fresh != 0;
        if (s.volume) *s.volume = s.fresh;
    }
}
