// Audio: the shared volumes, the play scene's cap, the sliders, the one-shots and the music
// holder that survives scene loads.
#include "platform/scenes.h"
#include "shell/music_holder.h"
#include "shell/volume_sliders.h"
#include "shell_fixture.h"

using namespace shell_test;

namespace {

// Follows the music and effects volumes from the sliders through the static
// AppController::Musicvalue and Soundvalue1 to the audio sources of each scene, and into the
// preferences, where they are kept as whole thousandths (0.45 is stored as 450). The statics
// outlive a scene load, so a volume set or capped in one scene is heard in the next, until
// content::fresh_process puts them back to 1.0. The later tests check which clips reach the
// effects player and how the menu's music holder, known through SoundPlayer::Instace, stays single
// across loads.
int count_named(const std::string& name) {
    int n = 0;
    for (NodeRef r : platform::engine().tree().roots())
        if (r.alive() && r->name == name) ++n;
    return n;
}

TEST_F(ShellTest, FreshStartIsAtFullVolumeAndTheSlidersShowIt) {
    start_at_main_menu();
    wait_for_menu_buttons();
    click("SettingsButton");
    EXPECT_FLOAT_EQ(slider_value("MusicSlider"), 1.0f);
    EXPECT_FLOAT_EQ(slider_value("SoundSlider"), 1.0f);
    EXPECT_FLOAT_EQ(volume_of("MusicHolder"), 1.0f);
    EXPECT_FLOAT_EQ(volume_of("SoundEffects"), 1.0f);

    // Both volumes are moved away from 1.0 first; otherwise the reset below could not be told from
    // no change.
    slide("MusicSlider", 0.3f);
    slide("SoundSlider", 0.4f);
    content::fresh_process();  // the app starts again: the shared volumes start at 1.0
    EXPECT_FLOAT_EQ(AppController::Musicvalue, 1.0f);
    EXPECT_FLOAT_EQ(AppController::Soundvalue1, 1.0f);
}

// The volumes the player set come back at the next run, from keys of our own; the play
// scene's cap still works on them, and is not what is remembered.
TEST_F(ShellTest, TheSlidersVolumesComeBackAtTheNextRunUnderKeysOfOurOwn) {
    // The argument is the volume the play scene's music source is authored with; 1.0 is above 0.2,
    // so the cap will act in this test.
    UseStandInPlayScene(1.0f);
    start_at_main_menu();
    wait_for_menu_buttons();
    click("SettingsButton");
    // Taken after the dialog is open and before the first slide, so the comparison below covers
    // just what the sliders write.
    const auto before = prefs().all();
    slide("MusicSlider", 0.3f);
    slide("SoundSlider", 0.45f);
    EXPECT_EQ(prefs().get_int(SoundVolume::kMusicVolumeKey), 300);
    EXPECT_EQ(prefs().get_int(SoundVolume::kSoundVolumeKey), 450);
    auto others = prefs().all();  // the contract's keys as they were
    others.erase(SoundVolume::kMusicVolumeKey);
    others.erase(SoundVolume::kSoundVolumeKey);
    EXPECT_EQ(others, before);
    load(content::kPlayScene);
    EXPECT_FLOAT_EQ(AppController::Musicvalue, 0.2f);  // the cap, as before
    // The cap changes the shared value from 0.3 to 0.2 but does not write it to the store, which
    // still holds the player's 300.
    EXPECT_EQ(prefs().get_int(SoundVolume::kMusicVolumeKey), 300);

    // The next run, on the same store.
    const auto kept = prefs().all();
    UseStandInPlayScene(1.0f);
    // Carries over the whole-number preferences, which include both volume keys; values of another
    // type are skipped.
    for (const auto& [key, value] : kept)
        if (const int* i = std::get_if<int>(&value)) prefs().set_int(key, *i);
    // Restoring the store does not change the volume by itself. Musicvalue stays at 1.0 until the
    // splash scene starts and turns the stored 300 into 0.3.
    EXPECT_FLOAT_EQ(AppController::Musicvalue, 1.0f);
    e().scenes().load_now(content::kSplashScene);
    run.step();
    EXPECT_FLOAT_EQ(AppController::Musicvalue, 0.3f);
    EXPECT_FLOAT_EQ(AppController::Soundvalue1, 0.45f);
    EXPECT_FLOAT_EQ(volume_of("SplashMusic"), 0.3f);  // the splash's music too
    run.run_seconds(3.1);
    ASSERT_EQ(scene(), content::kMainMenuScene);
    EXPECT_FLOAT_EQ(volume_of("MusicHolder"), 0.3f);
    EXPECT_FLOAT_EQ(volume_of("SoundEffects"), 0.45f);
    wait_for_menu_buttons();
    click("SettingsButton");
    EXPECT_FLOAT_EQ(slider_value("MusicSlider"), 0.3f);
    EXPECT_FLOAT_EQ(slider_value("SoundSlider"), 0.45f);
    load(content::kPlayScene);
    EXPECT_FLOAT_EQ(AppController::Musicvalue, 0.2f);  // capped in play; not read again
    load(content::kMainMenuScene);
    EXPECT_FLOAT_EQ(volume_of("MusicHolder"), 0.2f);
}

TEST_F(ShellTest, SlidersSetTheirSourceAndSwitchAtOnce) {
    start_at_main_menu();
    wait_for_menu_buttons();
    click("SettingsButton");
    slide("MusicSlider", 0.35f);
    EXPECT_FLOAT_EQ(AppController::Musicvalue, 0.35f);
    EXPECT_FLOAT_EQ(volume_of("MusicHolder"), 0.35f);
    slide("SoundSlider", 0.0f);
    EXPECT_FLOAT_EQ(AppController::Soundvalue1, 0.0f);
    EXPECT_FLOAT_EQ(volume_of("SoundEffects"), 0.0f);
    e().input().click_button(find("SettingsCloseButton"));
    // Empties the record of sounds, so that the single one expected below comes from LoadScene. A
    // muted sound is still recorded, with volume 0.
    run.take_sounds();
    UI_Controller* flow = find("UI_Controller")->get_script<UI_Controller>();
    flow->LoadScene(content::kMainMenuScene);  // the click sound, on the muted effects player
    auto sounds = run.take_sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_FLOAT_EQ(sounds[0].volume, 0.0f);
}

// One row of the cap's rule: play_music_authored decides whether the cap applies, and music_before
// is the shared value it would replace. Authored at 1.0, the scene turns both 1.0 and 0.1 into
// 0.2, so the cap can also raise a volume.
struct CapCase {
    float play_music_authored;
    float music_before;  // Musicvalue when the play scene starts
    float music_after;
};

// The parameter interface is added to ShellTest instead of using TestWithParam, which would bring
// in a second testing::Test base.
class PlaySceneCap : public ShellTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(PlaySceneCap, TheCapLooksAtThePlayMusicSourceItself) {
    UseStandInPlayScene(GetParam().play_music_authored);
    // Set before the load, because the play scene reads the shared value as it starts.
    AppController::Musicvalue = GetParam().music_before;
    e().scenes().load_now(content::kPlayScene);
    run.step();
    EXPECT_FLOAT_EQ(AppController::Musicvalue, GetParam().music_after);
    EXPECT_FLOAT_EQ(volume_of("PlayMusic"), GetParam().music_after);
}

// The last row shows that 0.2 is a threshold for the authored volume, not a ceiling for the
// result: a source authored at 0.15 ends at 0.6.
INSTANTIATE_TEST_SUITE_P(Cases, PlaySceneCap,
                         ::testing::Values(CapCase{1.0f, 1.0f, 0.2f},  // above 0.2: capped
                                           CapCase{1.0f, 0.1f, 0.2f},  // the slider's 0.1 does not count
                                           CapCase{0.2f, 1.0f, 1.0f},  // at 0.2: no cap, the source takes 1.0
                                           CapCase{0.15f, 0.6f, 0.6f}));

// No slider is touched here, so the menu's 0.2 can come only from the shared value the play scene
// left behind.
TEST_F(ShellTest, TheCapCarriesOverToTheMainMenuAndItsSlider) {
    UseStandInPlayScene(1.0f);
    start_at_main_menu();
    load(content::kPlayScene);
    EXPECT_FLOAT_EQ(AppController::Musicvalue, 0.2f);
    load(content::kMainMenuScene);
    EXPECT_FLOAT_EQ(volume_of("MusicHolder"), 0.2f);
    wait_for_menu_buttons();
    click("SettingsButton");
    EXPECT_FLOAT_EQ(slider_value("MusicSlider"), 0.2f);
}

TEST_F(ShellTest, MutedEffectsKeepTheDialogSoundsUntilTheNextPlayStart) {
    UseStandInPlayScene();
    e().scenes().load_now(content::kPlayScene);
    run.step();
    back_key();  // the back-key dialog carries the sliders in play
    // In play the slider reaches the effects player at once, while the two dialog sources keep the
    // volume they got when the scene started. Loading the scene again gives them the new 0.
    slide("SoundSlider", 0.0f);
    EXPECT_FLOAT_EQ(volume_of("SoundEffects"), 0.0f);
    EXPECT_FLOAT_EQ(volume_of("GreatJobSound"), 1.0f);
    EXPECT_FLOAT_EQ(volume_of("GameOverSound"), 1.0f);
    load(content::kPlayScene);
    EXPECT_FLOAT_EQ(volume_of("GreatJobSound"), 0.0f);
    EXPECT_FLOAT_EQ(volume_of("GameOverSound"), 0.0f);
}

TEST_F(ShellTest, EveryOneShotPlaysItsClipOnTheEffectsPlayer) {
    UseStandInPlayScene();
    e().scenes().load_now(content::kPlayScene);
    run.step();
    Music* music = find("SoundManager")->get_script<Music>();
    ASSERT_NE(music, nullptr);
    // A value unlike the full volume of 1.0, so that the recorded sound shows it took its volume
    // from this source.
    find("SoundEffects")->audio->volume = 0.7f;
    struct Shot {
        const char* operation;
        // A pointer to member, so the expected clip is read from the same Music script that plays
        // it and a changed clip needs no change here.
        std::string Music::*clip;
    };
    for (Shot shot :
         {Shot{"ClickSoundFun", &Music::UIButtonClickSound}, Shot{"TileTapSoundFun", &Music::TileTapeClikSound},
          Shot{"MergedTooneSoundFun", &Music::MergedTooenSound}, Shot{"MagicApplySoundFun", &Music::MagicAppluSound},
          Shot{"RateDialogSound", &Music::RateDbSound}, Shot{"RedeemDialogSound", &Music::RedeemDbSound},
          Shot{"InappDialogSound", &Music::InapDBSound}}) {
        // Clears earlier sounds on each pass, so the count of one belongs to this operation alone.
        run.take_sounds();
        ASSERT_TRUE(music->call(shot.operation)) << shot.operation;
        auto sounds = run.take_sounds();
        ASSERT_EQ(sounds.size(), 1u) << shot.operation;
        // Without this check, an unset clip would match an empty recorded one and the comparison
        // below would still pass.
        EXPECT_FALSE((music->*shot.clip).empty()) << shot.operation;
        EXPECT_EQ(sounds[0].clip, music->*shot.clip);
        EXPECT_EQ(sounds[0].source, "SoundEffects");
        EXPECT_FLOAT_EQ(sounds[0].volume, 0.7f);
    }
}

TEST_F(ShellTest, TheFirstMusicHolderSurvivesAndLaterOnesRemoveThemselves) {
    UseStandInPlayScene();
    start_at_main_menu();
    NodeRef first = find("MusicHolder");
    ASSERT_TRUE(first.alive());
    EXPECT_EQ(SoundPlayer::Instace.node, first);

    load(content::kPlayScene);
    EXPECT_TRUE(first.alive());
    EXPECT_FALSE(first->audio->playing);  // the play scene's own track plays meanwhile
    std::vector<platform::PlayedSound> music = e().audio().music_playing();
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].clip, "music/play");

    // Asks for the load and lets the next frame carry it out, so the moment with two holders can
    // be seen before the second one goes.
    e().scenes().load(content::kMainMenuScene);
    run.step();  // the load: a second holder is created and asks to be removed
    EXPECT_EQ(count_named("MusicHolder"), 2);
    run.step();  // its first frame ends with the removal
    EXPECT_EQ(count_named("MusicHolder"), 1);
    // The count alone would not tell which holder remained; it has to be the one from before play,
    // which now plays again as the only music.
    EXPECT_EQ(find("MusicHolder"), first);
    EXPECT_TRUE(first->audio->playing);
    music = e().audio().music_playing();
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].clip, "music/menu");
}

// The script on a node made in code neither claims Instace nor marks the node to survive scene
// loads, and it does not remove the node either.
TEST_F(ShellTest, AHolderThatIsNotTheMenusStaysAnOrdinaryNode) {
    NodeRef n = e().create("OtherHolder");
    n->add_script<SoundPlayer>();
    run.step();
    EXPECT_FALSE(SoundPlayer::Instace);
    EXPECT_FALSE(n->survives_scene_loads());
    EXPECT_TRUE(n.alive());
}

}  // namespace
