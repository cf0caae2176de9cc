// CameraMultiResolution: screen adaptation by lookup: the screen ratio key decides whether the
// interface canvas follows the screen's width or its height and, in play, how much of the world
// the camera shows. Keys that no table lists keep the authored settings.
#pragma once

#include "platform/node.h"

class CameraMultiResolution : public platform::ScriptOf<CameraMultiResolution> {
public:
    platform::NodeRef canvas1;       // node with the main canvas's scaler
    platform::NodeRef gmPlayCamera;  // node with the play scene's world camera
    bool IsMainScreen = false;       // apply the main-menu table
    bool IsGamePlayScreen = false;   // apply the play-scene table

    void on_start() override;

    void ApplyMainMenuTable(float key);
    void ApplyGamePlayTable(float key);

private:
    void SetMatch(float match);
    void SetOrthoSize(float size);
};
