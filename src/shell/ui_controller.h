// Scene flow and the dialog stack: one per scene (main menu and play scene). The stack and
// its flag are process-wide; it never holds a dialog that is gone: a scene load empties it
// and clears the flag, and every operation on it first drops entries whose node is gone.
#pragma once

#include <string>
#include <vector>

#include "platform/node.h"

class Music;

class UI_Controller : public platform::ScriptOf<UI_Controller> {
public:
    using NodeRef = platform::NodeRef;

    // ---- process-wide ----
    static inline std::vector<NodeRef> CurrenOpenDe;  // the dialog stack; back = top
    static inline bool IsDialogeActive = false;
    static inline bool isFromeGamePlay = false;
    static void ResetStatics() {
        CurrenOpenDe.clear();
        IsDialogeActive = false;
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
    void DialogeCloseFun(NodeRef dialog);
    void OPENandclosedDBFun(NodeRef dialog);
    void LoadGamePlayScene();
    void LoadScene(const std::string& scene);
    void BackToMainMenu(const std::string& scene);
    // The play scene's way home from its back-key dialog: the board is saved first, so the
    // next play scene resumes this board and not one saved earlier.
    void SaveBoardAndBackToMainMenu(const std::string& scene);
    void DelayToOpenClickService();  // the 0.3-second check after DialogeCloseFun

    // Pushes a dialog that is already active (the redeem store opened by a tool). A dialog
    // that is already the top entry is not pushed a second time.
    static void PushOpenDialog(NodeRef dialog);
    // Entries whose dialog node is gone leave the stack.
    static void DropGoneDialogs();
    // A scene load: the dialogs of the scene left are gone and none is open.
    static void ForgetDialogs();

private:
    void CloseTopDialogByBackKey();
};
