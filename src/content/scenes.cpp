/*
 * Keeps the board shape for the play scene, hands the engine the three scene builders, and brings
 * the whole process back to its starting state. fresh_process() ties these together: it replaces
 * the engine, resets the game's statics and then registers the scenes again.
 */
#include "content/scenes.h"

#include "ads/ad_facade.h"
#include "board/game_manager.h"
#include "content/art.h"
#include "game_state/store_keys.h"
#include "game_state/switches.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "shell/key_play.h"
#include "shell/main_menu.h"
#include "shell/music_holder.h"
#include "shell/pointer_tests.h"
#include "shell/scene_flow.h"
#include "shell/volume_sliders.h"

namespace content {

namespace {
BoardShape g_shape;
}

void set_board_shape(BoardShape shape) { g_shape = shape; }
BoardShape board_shape() { return g_shape; }

void register_scenes() {
    platform::Engine& e = platform::engine();
    e.scenes().add(kSplashScene, build_splash_scene);
    e.scenes().add(kMainMenuScene, build_main_menu_scene);
    e.scenes().add(kPlayScene, build_play_scene);
}

void fresh_process() {
    // Has to come first: the store limit and the scenes below are set on the new engine and would
    // be lost with the old one.
    platform::reset_process();
    platform::engine().prefs().limit_size(store_keys::kLargestStore, store_keys::used_by_game);
    // Every process-wide static of the game, back to its default.
    AppController::ResetStatics();
    UI_Controller::ResetStatics();
    Cartone::ResetStatics();
    SoundPlayer::ResetStatics();
    SoundVolume::ResetStatics();
    AdsCallManager::ResetStatics();
    UtilityAds_Cp::ResetStatics();
    GameManager::ResetStatics();
    KeyPlay::Install();
    register_scenes();
    use_game_pictures();
}

}  // namespace content
