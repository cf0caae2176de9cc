// UI_Controller: the scene flow and the dialog stack.
#include "shell/scene_flow.h"

#include "board/game_manager.h"
#include "game_state/player_numbers.h"
#include "game_state/store_keys.h"
#include "game_state/switches.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "shell/main_menu.h"
#include "shell/sound_player.h"

using platform::engine;
using platform::method;
using platform::NodeRef;

// Play-scene starts add up in the store, and the main menu's start checks the count. After three
// starts it is 3, so coming back from play opens the prompt and resets the count to 0; three more
// starts are needed before it can open again.
void UI_Controller::on_start() {
    platform::Prefs& prefs = engine().prefs();
    if (isGamePlayScene) {
        prefs.set_int(store_keys::kRateCounter, player_numbers::add(prefs.get_int(store_keys::kRateCounter), 1));
        return;
    }
    // The rate prompt: only after the player has played in this process, never once rated.
    if (isFromeGamePlay && prefs.get_int(store_keys::kRated) == 0 && prefs.get_int(store_keys::kRateCounter) >= 3) {
        if (Music* music = SoundObj_Script.get()) music->RateDialogSound();
        platform::set_active(RateUsDialoge, true);
        PushOpenDialog(RateUsDialoge);
        prefs.set_int(store_keys::kRateCounter, 0);
    }
}

// One press of the back key does one thing, tried in order: close the newest panel, then the top
// dialog, then what the scene itself does with the key. Panels come first because they can lie
// over a dialog.
void UI_Controller::on_update() {
    if (!engine().input().back_key_down()) return;
    if (CloseTopPanelByBackKey()) return;
    if (IsDialogeActive) {
        CloseTopDialogByBackKey();
        return;
    }
    if (isGamePlayScene) {
        Cartone::IsfirstTimeCome = true;
        platform::set_active(CurrentGameLostDb, true);
        PushOpenDialog(CurrentGameLostDb);
        AppController::IsClickSeriveOn = false;  // no shot behind the dialog
    }
    if (IsMainScreen) engine().quit();
}

// Closes one dialog per press. With two on the stack, the first press leaves the flag and the
// click switch alone; the second empties the stack and gives clicks back at once, without the
// delay of DialogeCloseFun.
void UI_Controller::CloseTopDialogByBackKey() {
    DropGoneDialogs();
    // Gone entries were dropped just above, so back() is a dialog whose node still exists.
    if (!CurrenOpenDe.empty() && IsDialogeActive) {
        NodeRef top = CurrenOpenDe.back();
        CurrenOpenDe.pop_back();
        platform::set_active(top, false);
    }
    if (CurrenOpenDe.empty()) {
        IsDialogeActive = false;
        AppController::IsClickSeriveOn = true;
    }
}

void UI_Controller::DialogeOpenFun(NodeRef dialog) {
    if (Music* music = SoundObj_Script.get()) music->RedeemDialogSound();
    platform::set_active(dialog, true);
    PushOpenDialog(dialog);
}

// Hides the dialog it is given but pops the top entry, so the two match only when the topmost
// dialog is the one being closed. With an empty stack nothing is popped and no delayed check is
// started.
void UI_Controller::DialogeCloseFun(NodeRef dialog) {
    platform::set_active(dialog, false);
    if (CurrenOpenDe.empty()) return;
    DropGoneDialogs();
    if (!CurrenOpenDe.empty()) CurrenOpenDe.pop_back();  // the top entry, whichever dialog it is
    // Until this check runs the flag stays set, so a back key pressed in between still goes to
    // CloseTopDialogByBackKey, which finds the stack empty and ends the dialog state early.
    invoke("DelayToOpenClickService", 0.3);
}

// Looks at the stack again because another dialog may have opened during the delay; in that case
// clicks stay off.
void UI_Controller::DelayToOpenClickService() {
    DropGoneDialogs();
    if (!CurrenOpenDe.empty()) return;
    IsDialogeActive = false;
    AppController::IsClickSeriveOn = true;
}

void UI_Controller::OPENandclosedDBFun(NodeRef dialog) {
    const bool open = !platform::active_in_hierarchy(dialog);
    platform::set_active(dialog, open);
    // Erasing before the push keeps a panel in the list at most once and moves a reopened one to
    // the end, where the back key looks first.
    std::erase(open_panels_, dialog);
    if (open) open_panels_.push_back(dialog);
}

// True means a panel was closed and the key press is used up.
bool UI_Controller::CloseTopPanelByBackKey() {
    // A panel that its own answer closed (the consent question) is no longer open.
    std::erase_if(open_panels_, [](NodeRef panel) { return !platform::active_in_hierarchy(panel); });
    if (open_panels_.empty()) return false;
    platform::set_active(open_panels_.back(), false);
    open_panels_.pop_back();
    return true;
}

void UI_Controller::LoadGamePlayScene() { engine().scenes().load("GAMEPLAY"); }

void UI_Controller::LoadScene(const std::string& scene) {
    if (Music* music = SoundObj_Script.get()) music->ClickSoundFun();
    engine().scenes().load(scene);
}

void UI_Controller::BackToMainMenu(const std::string& scene) {
    Cartone::IsfirstTimeCome = true;
    AppController::chartBoostMainMenu = true;
    engine().scenes().load(scene);
}

// Saving must come before the load, while the board's node can still be found. Without a
// GameManager only the save is skipped; the menu still loads.
void UI_Controller::SaveBoardAndBackToMainMenu(const std::string& scene) {
    if (platform::Node* board = engine().find("GameManager").get())
        if (GameManager* gm = board->get_script<GameManager>()) gm->SaveGamePlayValue();
    BackToMainMenu(scene);
}

// Methods that are called by name. The text given to invoke in DialogeCloseFun must match its
// entry here.
const platform::MethodTable& UI_Controller::methods() const {
    static const platform::MethodTable table{
        {"DialogeOpenFun", method<&UI_Controller::DialogeOpenFun>()},
        {"DialogeCloseFun", method<&UI_Controller::DialogeCloseFun>()},
        {"OPENandclosedDBFun", method<&UI_Controller::OPENandclosedDBFun>()},
        {"LoadGamePlayScene", method<&UI_Controller::LoadGamePlayScene>()},
        {"LoadScene", method<&UI_Controller::LoadScene>()},
        {"BackToMainMenu", method<&UI_Controller::BackToMainMenu>()},
        {"SaveBoardAndBackToMainMenu", method<&UI_Controller::SaveBoardAndBackToMainMenu>()},
        {"DelayToOpenClickService", method<&UI_Controller::DelayToOpenClickService>()},
    };
    return table;
}
