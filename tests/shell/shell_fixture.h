// Shared set-up of the shell tests: a fresh process, the real splash and main menu, and the
// play scene either real or a stand-in that carries only what the shell adds to it (for
// tests that must not depend on the board).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/scene_widgets.h"
#include "content/scenes.h"
#include "game_state/switches.h"
#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "shell/scene_flow.h"
#include "shell/sound_player.h"

namespace shell_test {

using platform::NodeRef;

// What the board controller does for the shell at the start of a play scene.
class StandInBoard : public platform::ScriptOf<StandInBoard> {
public:
    void on_create() override {
        AppController::chartBoostMainMenu = true;
        UI_Controller::isFromeGamePlay = true;
    }
    void on_start() override {
        AppController::IsClickSeriveOn = true;
        AppController::IsGameOverFound = false;
    }
};

inline float g_play_music_volume = 1.0f;  // authored volume of the stand-in's own music

// A play scene with the board left out: camera, canvas, music, effects, game-over panel.
inline void build_stand_in_play_scene() {
    platform::Engine& e = platform::engine();
    content::PlaySceneParts parts;
    parts.game_manager = e.create("GameManager");
    parts.game_manager->add_script<StandInBoard>();
    parts.camera = e.create("Main Camera");
    parts.camera->camera = platform::Camera{};
    parts.canvas = widgets::canvas("Canvas");
    parts.music = e.create("PlayMusic");
    parts.music->audio = platform::AudioSource{"music/play", g_play_music_volume, true, true};
    parts.sound = e.create("SoundManager");
    NodeRef effects = e.create("SoundEffects", parts.sound);
    effects->audio = platform::AudioSource{};
    NodeRef great_job = e.create("GreatJobSound", parts.sound);
    great_job->audio = platform::AudioSource{};
    NodeRef game_over_sound = e.create("GameOverSound", parts.sound);
    game_over_sound->audio = platform::AudioSource{};
    Music& music = parts.sound->add_script<Music>();
    music.aduioPlaySourec = effects;
    music.greadJobDBmusic = great_job;
    music.GOverDBmusic = game_over_sound;
    music.MusicAudioObj = parts.music;
    parts.game_over_dialog = widgets::group(parts.canvas, "GameOverDialog", widgets::centred(0, 0, 900, 1100));
    parts.game_over_dialog->set_active(false);
    content::build_play_scene_shell(parts);
}

struct ShellTest : ::testing::Test {
    platform::Headless run{1.0 / 60.0};

    // The real scenes, in build order.
    void SetUp() override { content::fresh_process(); }

    // The real splash and main menu with the stand-in play scene.
    void UseStandInPlayScene(float play_music_volume = 1.0f) {
        g_play_music_volume = play_music_volume;
        content::fresh_process();   // every static of the game at its default
        platform::reset_process();  // a new engine without the registered scenes
        platform::Engine& e = platform::engine();
        e.scenes().add(content::kSplashScene, content::build_splash_scene);
        e.scenes().add(content::kMainMenuScene, content::build_main_menu_scene);
        e.scenes().add(content::kPlayScene, build_stand_in_play_scene);
    }

    platform::Engine& e() { return platform::engine(); }
    platform::Prefs& prefs() { return platform::engine().prefs(); }
    const std::string& scene() { return platform::engine().scenes().name(); }

    NodeRef find(const std::string& name) { return platform::engine().find(name); }
    NodeRef find_any(const std::string& name) { return platform::engine().find_any(name); }
    bool shown(const std::string& name) { return platform::active_in_hierarchy(find_any(name)); }

    // A click on an active button, then one frame.
    void click(const std::string& name) {
        NodeRef b = find(name);
        ASSERT_TRUE(b.alive()) << "no active button " << name;
        e().input().click_button(b);
        run.step();
    }
    void back_key() {
        run.key(platform::kBackKey);
        run.step();
    }
    void slide(const std::string& name, float value) {
        NodeRef s = find(name);
        ASSERT_TRUE(s.alive()) << "no active slider " << name;
        e().input().set_slider(s, value);
    }
    float slider_value(const std::string& name) {
        NodeRef s = find_any(name);
        return s.alive() && s->slider ? s->slider->value : -1.0f;
    }
    float volume_of(const std::string& name) {
        NodeRef n = find_any(name);
        return n.alive() && n->audio ? n->audio->volume : -1.0f;
    }

    // Loads a scene as the game does (at the end of a frame).
    void load(const std::string& name) {
        e().scenes().load(name);
        run.step();
        run.step();  // the new scene's first frame
    }
    // From the splash to the main menu on a device that answered the consent question.
    void start_at_main_menu() {
        prefs().set_int("FirstTime", 1);
        e().scenes().load_now(content::kSplashScene);
        run.run_seconds(3.1);
        ASSERT_EQ(scene(), content::kMainMenuScene);
    }
    // The main menu's entrance shows the buttons after its animation.
    void wait_for_menu_buttons() { run.run_seconds(1.1); }

    std::vector<std::string> stack_names() {
        std::vector<std::string> names;
        for (NodeRef d : UI_Controller::CurrenOpenDe) names.push_back(d.alive() ? d->name : "(gone)");
        return names;
    }
};

}  // namespace shell_test
