// TooneHolderClick: the toon holder's tap area: a press shoots the holder's toon into one
// chosen column.
#pragma once

#include "platform/node.h"

class TooneHolderClick : public platform::ScriptOf<TooneHolderClick> {
public:
    platform::NodeRef CenterColumnObj;  // the column (with a ClickGridColum) a tap shoots into

    void on_pointer_down() override;
};
