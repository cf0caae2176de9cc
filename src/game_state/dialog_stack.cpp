// DialogStack: the shared dialog stack, and the closing of a dialog for the subsystems below the shell.
#include "game_state/dialog_stack.h"

#include <functional>

#include "game_state/switches.h"
#include "platform/engine.h"
#include "platform/scene_tree.h"
#include "platform/scenes.h"

using platform::engine;
using platform::NodeRef;

namespace {
// Nothing reads this constant: its initialiser runs during static initialisation and registers
// ForgetDialogs for scene loads, and the comma expression only gives it a value.
[[maybe_unused]] const bool g_forgets_dialogs_at_scene_loads =
    (platform::on_scene_load(DialogStack::ForgetDialogs), true);

// The first dialog closer of the scene (nodes that survive scene loads left out), depth first.
DialogCloser* scene_dialog_closer() {
    // A std::function rather than a plain lambda, because the walk calls itself by name.
    std::function<DialogCloser*(NodeRef)> walk = [&](NodeRef ref) -> DialogCloser* {
        platform::Node* n = ref.get();
        if (!n) return nullptr;
        if (auto* closer = n->get_script<DialogCloser>()) return closer;
        for (NodeRef k : n->children())
            if (DialogCloser* closer = walk(k)) return closer;
        return nullptr;
    };
    // Survival is tested on the roots only, so a surviving root is skipped with its whole subtree.
    for (NodeRef root : engine().tree().roots())
        if (platform::Node* n = root.get(); n && !n->survives_scene_loads())
            if (DialogCloser* closer = walk(root)) return closer;
    return nullptr;
}
}  // namespace

void DialogStack::PushOpenDialog(NodeRef dialog) {
    // Must come before the top is compared: with [A, gone], pushing A first uncovers A as the top,
    // so it is not entered twice.
    DropGoneDialogs();
    if (CurrenOpenDe.empty() || CurrenOpenDe.back() != dialog) CurrenOpenDe.push_back(dialog);
    IsDialogeActive = true;
}

void DialogStack::DropGoneDialogs() {
    // The remaining entries keep their order, so the back is still the top; IsDialogeActive is
    // left as it was.
    std::erase_if(CurrenOpenDe, [](NodeRef dialog) { return !dialog.alive(); });
}

void DialogStack::ForgetDialogs() {
    CurrenOpenDe.clear();
    IsDialogeActive = false;
}

void DialogStack::CloseDialog(NodeRef dialog) {
    if (DialogCloser* closer = scene_dialog_closer()) {
        closer->DialogeCloseFun(dialog);
        return;
    }
    platform::set_active(dialog, false);
    if (!CurrenOpenDe.empty()) CurrenOpenDe.pop_back();
    // With [A, B], closing B leaves A, so the flag stays set and shots stay off until A closes
    // too.
    if (CurrenOpenDe.empty()) {
        IsDialogeActive = false;
        AppController::IsClickSeriveOn = true;
    }
}
