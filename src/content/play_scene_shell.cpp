// The shell's part of the play scene: the scene flow with its back-key dialog (with the
// volume sliders), the game-over panel's buttons and ads trigger, the advertising facade,
// screen adaptation and the scene's music.
#include "ads/ad_facade.h"
#include "ads/interstitial_triggers.h"
#include "board/game_manager.h"
#include "content/scene_widgets.h"
#include "content/scenes.h"
#include "platform/engine.h"
#include "shell/decor.h"
#include "shell/music_holder.h"
#include "shell/scene_flow.h"
#include "shell/screen_adaptation.h"
#include "shell/sound_player.h"
#include "shell/volume_sliders.h"

namespace content {

namespace {

// The panel inside a dialog node, if it has one by that name.
platform::NodeRef child_named(platform::NodeRef parent, const std::string& name) {
    if (platform::Node* p = parent.get())
        for (platform::NodeRef kid : p->children())
            if (kid.alive() && kid->name == name) return kid;
    return {};
}

// Each scene plays its own track: the main menu's surviving music holder pauses while the
// play scene's music plays (the main menu resumes it).
platform::NodeRef wire_music(const PlaySceneParts& parts) {
    if (platform::Node* holder = SoundPlayer::Instace.node.get(); holder && holder->audio)
        holder->audio->playing = false;
    platform::Node* sound = parts.sound.get();
    Music* music = sound ? sound->get_script<Music>() : nullptr;
    if (!music) return parts.music;
    music->IsGamePlay = true;
    if (!music->MusicAudioObj) music->MusicAudioObj = parts.music;
    music->NameClipsAfterFields();
    return music->MusicAudioObj;
}

}  // namespace

void build_play_scene_shell(const PlaySceneParts& parts) {
    using namespace widgets;
    platform::Engine& e = platform::engine();

    NodeRef music_source = wire_music(parts);
    NodeRef controller = e.create("UI_Controller");

    // ---- the back-key dialog: resume or leave, with the volumes ----
    Dialog paused = dialog(parts.canvas, "CurrentGameLostDb", "Paused", {900, 1120});
    label(paused.panel, "PausedText", "Leave this game and go back to the menu?", centred(0, -300, 740, 140), 50);
    picture(paused.panel, "MusicIcon", "ui/icon/music", centred(-300, -110, 110, 110));
    NodeRef music_slider = slider(paused.panel, "MusicSlider", centred(60, -110, 480, 66), {});
    picture(paused.panel, "SoundIcon", "ui/icon/sound", centred(-300, 50, 110, 110));
    NodeRef sound_slider = slider(paused.panel, "SoundSlider", centred(60, 50, 480, 66), {});
    button(paused.panel, "ResumeButton", "ui/button/green", "Resume", centred(0, 215, 600, 150),
           call(controller, "DialogeCloseFun", paused.root), 64);
    button(paused.panel, "QuitToMenuButton", "ui/button/red", "Quit to menu", centred(0, 410, 600, 140),
           call(controller, "SaveBoardAndBackToMainMenu", std::string(kMainMenuScene)), 56);
    SoundVolume& volume = paused.root->add_script<SoundVolume>();
    volume.MusicSlider = music_slider;
    volume.SoundSlider = sound_slider;
    volume.BackgroundSoundSources = music_source;
    if (platform::Node* sound = parts.sound.get())
        if (Music* music = sound->get_script<Music>()) volume.SoundObj = music->aduioPlaySourec;
    music_slider->slider->on_change = call(paused.root, "MusicOff");
    sound_slider->slider->on_change = call(paused.root, "SoundOff");

    // ---- the game-over panel: home, play again, and its interstitial ----
    if (platform::Node* over = parts.game_over_dialog.get()) {
        NodeRef at = child_named(parts.game_over_dialog, "GameOverPanel");
        if (!at) at = parts.game_over_dialog;
        button(at, "GameOverHomeButton", "ui/button/blue", "Home", {{0.5f, 1.0f}, {-195, -125}, {360, 130}},
               call(controller, "BackToMainMenu", std::string(kMainMenuScene)), 56);
        button(at, "GameOverRestartButton", "ui/button/green", "Play again", {{0.5f, 1.0f}, {195, -125}, {360, 130}},
               call(controller, "LoadScene", std::string(kPlayScene)), 48);
        over->add_script<GameLoopEndChartBoost>();
    }

    // Every toon blinks: the templates carry the blinker, so every copy does.
    if (platform::Node* board = parts.game_manager.get())
        if (GameManager* gm = board->get_script<GameManager>())
            for (NodeRef toon : gm->ToonCharterTileslist)
                if (toon.alive() && toon->animator && !toon->get_script<BlinkerClass>())
                    toon->add_script<BlinkerClass>();

    UI_Controller& flow = controller->add_script<UI_Controller>();
    flow.isGamePlayScene = true;
    flow.SoundObj_Script = {parts.sound};
    flow.CurrentGameLostDb = paused.root;

    CameraMultiResolution& screen = e.create("CameraMultiResolution")->add_script<CameraMultiResolution>();
    screen.canvas1 = parts.canvas;
    screen.gmPlayCamera = parts.camera;
    screen.IsGamePlayScreen = true;

    e.create("AdsCallManager")->add_script<AdsCallManager>();
    build_play_scene_dialog_extras(parts);
}

}  // namespace content
