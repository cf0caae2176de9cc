// UI_Controller: scene flow and the dialog stack, one per scene (main menu and play scene). The
// stack and its flag are process-wide and live below every subsystem (game_state/dialog_stack.h);
// this class shows them under its own names.
#pragma once

#include <string>
#include <vector>

#include "game_state/dialog_stack.h"
#include "game_state/switches.h"
#include "platform/node.h"

class Music;

class UI_Controller : public platform::ScriptOf<UI_Controller>, public DialogCloser {
public:
    using NodeRef = platform::NodeRef;

    // ---- process-wide ----
    static inline std::vector<NodeRef>& CurrenOpenDe = DialogStack::CurrenOpenDe;  // back = top
    static inline bool& IsDialogeActive = DialogStack::IsDialogeActive;
    static inline bool& isFromeGamePlay = AppController::isFromeGamePlay;
    static void ResetStatics() {
        DialogStack::ResetStatics();
        isFromeGamePlay = false;
    }

    // ---- authored ----
    bool isGamePlayScene = false;
    bool IsMainScreen = false;
    platform::ScriptRef<Music> SoundObj_Script;
    NodeRef RateUsDialoge;
    NodeRef CurrentGameLostDb;

    void on_start() override;   // play scene: counts a start; main menu: the rate prompt
    void on_update() override;  // the back key
    const platform::MethodTable& methods() const override;

    void DialogeOpenFun(NodeRef dialog);
    void DialogeCloseFun(NodeRef dialog) override;
    void OPENandclosedDBFun(NodeRef dialog);
    void LoadGamePlayScene();
    void LoadScene(const std::string& scene);
    void BackToMainMenu(const std::string& scene);
    // The play scene's way home from its back-key dialog: the board is saved first, so the
    // next play scene resumes this board and not one saved earlier.
    void SaveBoardAndBackToMainMenu(const std::string& scene);
    void DelayToOpenClickService();  // the 0.3-second check after DialogeCloseFun

    // The stack's own operations (game_state/dialog_stack.h).
    static void PushOpenDialog(NodeRef dialog) { DialogStack::PushOpenDialog(dialog); }
    static void DropGoneDialogs() { DialogStack::DropGoneDialogs(); }
    static void ForgetDialogs() { DialogStack::ForgetDialogs(); }

private:
    void CloseTopDialogByBackKey();
    // The back key closes the topmost panel first: one opened over a dialog by
    // OPENandclosedDBFun (Ad choices over Settings), which the stack does not hold.
    bool CloseTopPanelByBackKey();

    std::vector<NodeRef> open_panels_;  // by OPENandclosedDBFun, the newest last
};
