// The authored scenes of the game, in build order: the splash (index 0), "MainMenu",
// "GAMEPLAY". Each builder creates the scene's nodes with their parts, scripts and field
// values; the engine creates the scripts when the builder returns.
#pragma once

#include "platform/node_ref.h"

namespace content {

constexpr const char* kSplashScene = "Splash";
constexpr const char* kMainMenuScene = "MainMenu";
constexpr const char* kPlayScene = "GAMEPLAY";

// Columns and grid tiles per column of the play scene (tests build other shapes).
struct BoardShape {
    int columns = 5;
    int rows = 8;
};
void set_board_shape(BoardShape shape);
BoardShape board_shape();

// Registers the three scenes with the engine, in build order.
void register_scenes();
// A fresh process: a new engine, every static of the game at its default, the scenes
// registered, the game's pictures the ones drawn. The simulator and the tests start from
// here; nothing is loaded yet.
void fresh_process();

void build_splash_scene();
void build_main_menu_scene();
void build_play_scene();

// Nodes of the play scene that the shell adds its parts to.
struct PlaySceneParts {
    platform::NodeRef game_manager;  // the "GameManager" node
    platform::NodeRef camera;        // the world camera
    platform::NodeRef canvas;        // the interface canvas
    platform::NodeRef sound;         // the node with the scene's Music script
    platform::NodeRef music;         // the node with the background music source
    platform::NodeRef game_over_dialog;
};
// The player tools' and scores' part of the play scene: tool buttons and charge texts, the
// magic stick, pop-ups, the great-job dialog and the redeem store. Called by
// build_play_scene() after the board, before the shell's part.
void build_play_scene_tools(const PlaySceneParts& parts);
// The shell's part of the play scene: scene flow, back-key dialog, audio, screen
// adaptation, advertising facade. Called at the end of build_play_scene().
void build_play_scene_shell(const PlaySceneParts& parts);
// The great-job and game-over dialogs' sounds and the best score. Called at the end of
// build_play_scene_shell().
void build_play_scene_dialog_extras(const PlaySceneParts& parts);

}  // namespace content
