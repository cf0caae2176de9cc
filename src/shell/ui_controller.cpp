// Placeholder until the shell's scene flow exists.
#include "shell/ui_controller.h"

void UI_Controller::on_start() {}
void UI_Controller::on_update() {}
const platform::MethodTable& UI_Controller::methods() const {
    // The table is static because methods() returns a reference, which must stay valid after the
    // call. It has no entries, so it offers no method to call by name.
    static const platform::MethodTable none;
    return none;
}
void UI_Controller::DialogeOpenFun(NodeRef) {}
void UI_Controller::DialogeCloseFun(NodeRef) {}
void UI_Controller::OPENandclosedDBFun(NodeRef) {}
void UI_Controller::LoadGamePlayScene() {}
void UI_Controller::LoadScene(const std::string&) {}
void UI_Controller::BackToMainMenu(const std::string&) {}
void UI_Controller::DelayToOpenClickService() {}
