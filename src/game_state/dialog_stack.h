// DialogStack: the dialog stack every subsystem shares. The shell's scene flow
// (UI_Controller) shows it as UI_Controller::CurrenOpenDe and UI_Controller::IsDialogeActive.
// Process-wide; it never holds a dialog that is gone: a scene load empties it and clears the
// flag, and every operation on it first drops entries whose node is gone.
#pragma once

#include <vector>

#include "platform/node_ref.h"

struct DialogStack {
    using NodeRef = platform::NodeRef;

    static inline std::vector<NodeRef> CurrenOpenDe;  // back = top
    static inline bool IsDialogeActive = false;       // a dialog of the stack is open
    static void ResetStatics() { ForgetDialogs(); }

    // Pushes a dialog that is already active. A dialog that is already the top entry is not
    // pushed a second time.
    static void PushOpenDialog(NodeRef dialog);
    // Entries whose dialog node is gone leave the stack.
    static void DropGoneDialogs();
    // A scene load: the dialogs of the scene left are gone and none is open.
    static void ForgetDialogs();
    // Closes `dialog` the way the scene's dialog closer does (its DialogeCloseFun); in a scene
    // without one, at once: the dialog goes off, the top entry leaves the stack, and an
    // emptied stack opens the shots again.
    static void CloseDialog(NodeRef dialog);
};

// What closes a dialog of the stack in a scene: the shell's scene flow implements it.
class DialogCloser {
public:
    virtual ~DialogCloser() = default;
    virtual void DialogeCloseFun(platform::NodeRef dialog) = 0;
};
