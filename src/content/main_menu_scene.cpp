// The main menu "MainMenu": the title, three blinking mascots and spinning ornaments, the
// menu buttons that appear when the entrance ends, the settings dialog with the volume
// sliders and the consent question, the rate prompt, the menu music and the ads trigger.
#include "ads/ad_facade.h"
#include "ads/interstitial_triggers.h"
#include "content/addresses.h"
#include "content/scene_widgets.h"
#include "content/scenes.h"
#include "platform/engine.h"
#include "shell/decor.h"
#include "shell/main_menu.h"
#include "shell/music_holder.h"
#include "shell/scene_flow.h"
#include "shell/screen_adaptation.h"
#include "shell/sound_player.h"
#include "shell/splash.h"
#include "shell/volume_sliders.h"

namespace content {

namespace {

// Length of the entrance animator set up near the end of the scene builder. The three menu buttons
// stay hidden until that animator ends, so raising this delays the moment the player can press
// PLAY.
constexpr float kEntranceSeconds = 1.0f;

// The title's own animation fits it to the screen when it ends (Cartone.SetTitleScale).
class TitleAnimationEvents : public platform::ScriptOf<TitleAnimationEvents> {
public:
    // Filled by the scene builder with the entrance node. It is resolved at each use and checked
    // for null, so the title's event does nothing if the script cannot be found.
    platform::ScriptRef<Cartone> cartone;
    // Relay: the end event fires on the title's node, while the Cartone script sits on the
    // entrance node.
    void SetTitleScale() {
        if (Cartone* c = cartone.get()) c->SetTitleScale();
    }
    // Maps the event's text name to the member function. The string must match the title
    // animator's end_event exactly. The table is static, so it is built on the first call and
    // shared by all instances.
    const platform::MethodTable& methods() const override {
        static const platform::MethodTable table{
            {"SetTitleScale", platform::method<&TitleAnimationEvents::SetTitleScale>()}};
        return table;
    }
};

}  // namespace

// Builds the node tree from back to front, then attaches the scripts that drive it. Handlers made
// with call() pair a target node with a method name in text, so a node has to exist before a
// handler points at it, but its script may be added further down. Renaming a script method means
// changing the matching string here too.
void build_main_menu_scene() {
    using namespace widgets;
    platform::Engine& e = platform::engine();

    main_camera();

    // ---- sound: the music holder survives; a later visit's holder removes itself ----
    NodeRef holder = audio_source({}, "MusicHolder", "music/menu", true);
    holder->add_script<SoundPlayer>().IsMainMenue = true;
    // The scene's music is the surviving holder once there is one; it plays again here after
    // its pause in the play scene.
    NodeRef music_source = holder;
    // With no registered instance, music_source stays the holder made above. Otherwise everything
    // wired below uses the registered one, and it is set playing only if it has an audio source.
    if (platform::Node* survivor = SoundPlayer::Instace.node.get()) {
        music_source = survivor->self();
        if (survivor->audio) survivor->audio->playing = true;
    }

    NodeRef sound = e.create("SoundManager");
    NodeRef effects = audio_source(sound, "SoundEffects", "", false);
    Music& music = sound->add_script<Music>();
    music.NameClipsAfterFields();
    music.aduioPlaySourec = effects;
    music.MusicAudioObj = music_source;
    // Refers to the script through its node; handed to UI_Controller near the end.
    platform::ScriptRef<Music> music_ref{sound};

    // Created bare this early because the button handlers below need it as their target. Its
    // UI_Controller script is added once the dialogs it refers to exist.
    NodeRef controller = e.create("UI_Controller");
    NodeRef ui = canvas("Canvas");
    fill(ui, "Background", "bg/menu");

    // ---- decoration ----
    struct Ornament {
        // x is measured from the horizontal centre and y from the chosen edge, downwards. The
        // third row, {1, -440, -620}, therefore sits 440 left of centre and 620 above the bottom.
        // Speeds of opposite sign turn opposite ways.
        float edge, x, y, size, speed;
    };  // edge: 0 from the top, 1 from the bottom
    const Ornament ornaments[] = {
        {0, -400, 150, 260, 24}, {0, 410, 330, 200, -32}, {1, -440, -620, 170, 40}, {1, 440, -160, 220, -20}};
    // The count is written out, so a new row in the table needs this bound raised as well.
    for (int i = 0; i < 4; ++i) {
        const Ornament& o = ornaments[i];
        NodeRef n = picture(ui, "Ornament" + std::to_string(i), "menu/ornament",
                            {{0.5f, o.edge}, {o.x, o.y}, {o.size, o.size}});
        n->add_script<RotationScript>().speedRotate = o.speed;
    }
    NodeRef title = picture(ui, "Title", "ui/title", from_top(0, 420, 900, 520));
    NodeRef mascots = group(ui, "Mascots", centred(0, 90, 1000, 340));
    for (int i = 0; i < 3; ++i) {
        // x comes out as -320, 0 and 320. The middle mascot is 320 wide at y -30, the outer two
        // 270 at y 20, so it stands larger and 50 higher.
        NodeRef m = picture(
            mascots, "Mascot" + std::to_string(i), "menu/character/" + std::to_string(i),
            centred((i - 1) * 320.0f, i == 1 ? -30.0f : 20.0f, i == 1 ? 320.0f : 270.0f, i == 1 ? 320.0f : 270.0f));
        m->animator = platform::Animator{};
        m->animator->clip_count = 3;
        BlinkerClass& blinker = m->add_script<BlinkerClass>();
        blinker.minTimeOfBlink = 1.5f;
        blinker.maxTimeOfBlink = 5.0f;
    }

    // ---- the menu buttons (shown by the entrance) ----
    NodeRef play = button(ui, "PlayButton", "ui/button/green", "PLAY", from_bottom(0, -600, 640, 200),
                          call(controller, "LoadGamePlayScene"), 92);
    // Gets an empty handler for now, because the dialog it opens has not been built yet.
    NodeRef settings_button =
        button(ui, "SettingsButton", "ui/button/blue", "Settings", from_bottom(-175, -370, 320, 140), {}, 54);
    NodeRef rate_button =
        button(ui, "RateButton", "ui/button/orange", "Rate us", from_bottom(175, -370, 320, 140), {}, 54);
    rate_button->add_script<RateToGame>().GameId = kStoreId;
    // The handler targets the button's own node, so it can only be set after button() has returned
    // it.
    rate_button->button->on_click = call(rate_button, "Clicked");
    // The same three nodes go into cartone.Btns below. A button hidden here but missing there
    // would have nothing in this function to bring it back.
    for (NodeRef b : {play, settings_button, rate_button}) b->set_active(false);

    // ---- settings: volumes and the consent question again ----
    Dialog settings = dialog(ui, "SettingsDialog", "Settings", {900, 1060});
    settings_button->button->on_click = call(controller, "DialogeOpenFun", settings.root);
    close_button(settings.panel, "SettingsCloseButton", call(controller, "DialogeCloseFun", settings.root));
    picture(settings.panel, "MusicIcon", "ui/icon/music", centred(-300, -270, 120, 120));
    label(settings.panel, "MusicLabel", "Music", centred(60, -330, 480, 70), 50);
    NodeRef music_slider = slider(settings.panel, "MusicSlider", centred(60, -240, 480, 66), {});
    picture(settings.panel, "SoundIcon", "ui/icon/sound", centred(-300, -60, 120, 120));
    label(settings.panel, "SoundLabel", "Sound", centred(60, -120, 480, 70), 50);
    NodeRef sound_slider = slider(settings.panel, "SoundSlider", centred(60, -30, 480, 66), {});
    // Sits on the dialog's root, which is why both sliders' on_change handlers target
    // settings.root.
    SoundVolume& volume = settings.root->add_script<SoundVolume>();
    volume.MusicSlider = music_slider;
    volume.SoundSlider = sound_slider;
    // Takes music_source rather than holder, so that on a later visit the slider acts on the music
    // that is really playing.
    volume.BackgroundSoundSources = music_source;
    volume.SoundObj = effects;
    music_slider->slider->on_change = call(settings.root, "MusicOff");
    sound_slider->slider->on_change = call(settings.root, "SoundOff");

    label(settings.panel, "AdsLabel", "Ads & privacy", centred(0, 120, 700, 70), 50);
    // Made before its button because the click handler carries it as an argument; its contents
    // follow further down.
    NodeRef consent_panel = overlay(settings.root, "ConsentPanel");
    button(settings.panel, "ConsentButton", "ui/button/blue", "Ad choices", centred(0, 240, 520, 130),
           call(controller, "OPENandclosedDBFun", consent_panel), 54);
    NodeRef privacy =
        button(settings.panel, "SettingsPrivacyButton", "", "Privacy policy", centred(0, 370, 500, 80), {}, kLeastFont);
    // Dropping the image leaves only the coloured text, so the button looks like a link but still
    // takes clicks.
    privacy->image.reset();
    privacy->text->color = {63, 112, 224, 255};
    privacy->add_script<privacyScript>().privacyPolicyUrl = kPrivacyPolicyAddress;
    privacy->button->on_click = call(privacy, "OpenPrivacyPilcyLink");

    // The consent question over the settings panel; an answer rewrites "Consent" only.
    fill(consent_panel, "ConsentDim", "ui/dim");
    NodeRef consent_box = picture(consent_panel, "ConsentBox", "ui/panel", centred(0, 40, 840, 820), true);
    picture(consent_box, "ConsentRibbon", "ui/panel_header", {{0.5f, 0.0f}, {0, 10}, {620, 170}})->text =
        platform::Text{"Ad choices", 66, kWhite, 0, true};
    label(consent_box, "ConsentQuestion",
          "May we show you ads picked for your interests? If not, you still see ads, just less personal ones.",
          centred(0, -120, 700, 260), 46);
    // Both answers call the same method on the panel's script and differ only in the bool passed.
    button(consent_box, "ConsentAgreeButton", "ui/button/green", "Agree", centred(0, 110, 560, 150),
           call(consent_panel, "ConsentSet", true), 62);
    button(consent_box, "ConsentDeclineButton", "ui/button/grey", "No, thanks", centred(0, 270, 560, 130),
           call(consent_panel, "ConsentSet", false), 54);
    SplashSceneHandler& consent = consent_panel->add_script<SplashSceneHandler>();
    // The script's panel is the very node it is attached to.
    consent.PrivacyPolicyPanel = consent_panel;
    consent.firstScene = false;
    // Starts hidden; the "Ad choices" button brings it up.
    consent_panel->set_active(false);

    // ---- the rate prompt ----
    Dialog rate = dialog(ui, "RateUsDialoge", "Rate us", {880, 960});
    label(rate.panel, "RateQuestion", "Enjoying Toon Merge?", centred(0, -250, 760, 90), 62);
    // x runs -280, -140, 0, 140, 280. The middle star is at y -130 and the others at -110, which
    // gives a slight arch.
    for (int i = 0; i < 5; ++i)
        picture(rate.panel, "RateStar" + std::to_string(i), "ui/icon/star",
                centred((i - 2) * 140.0f, -110 - (i == 2 ? 20.0f : 0.0f), 130, 130));
    label(rate.panel, "RateText", "Tell us with five stars. It helps a lot!", centred(0, 30, 720, 110), 46);
    NodeRef rate_now =
        button(rate.panel, "RateNowButton", "ui/button/green", "Rate now", centred(0, 190, 560, 150), {}, 62);
    rate_now->add_script<RateToGame>().GameId = kStoreId;
    rate_now->button->on_click = call(rate_now, "Clicked");
    button(rate.panel, "RateLaterButton", "ui/button/grey", "Later", centred(0, 350, 560, 130),
           call(controller, "DialogeCloseFun", rate.root), 54);

    // ---- scene flow, entrance, screen, ads ----
    UI_Controller& flow = controller->add_script<UI_Controller>();
    flow.IsMainScreen = true;
    flow.SoundObj_Script = music_ref;
    // No button built here opens the rate dialog; this reference is how UI_Controller reaches it.
    flow.RateUsDialoge = rate.root;

    NodeRef entrance = e.create("Cartone");
    entrance->animator = platform::Animator{};
    entrance->animator->clip_count = 1;
    entrance->animator->length = kEntranceSeconds;
    // Looked up by name on this node, so it has to match a method of the Cartone script added
    // next.
    entrance->animator->end_event = "SetButtonsValue";
    Cartone& cartone = entrance->add_script<Cartone>();
    cartone.Btns = {play, settings_button, rate_button};
    cartone.SetTitle = title;
    title->animator = platform::Animator{};
    title->animator->length = 0.001f;  // ends in the first frame
    // Fires long before the one-second entrance ends, so the title is fitted before the buttons
    // appear.
    title->animator->end_event = "SetTitleScale";
    title->add_script<TitleAnimationEvents>().cartone = {entrance};

    CameraMultiResolution& screen = e.create("CameraMultiResolution")->add_script<CameraMultiResolution>();
    // The canvas that holds all the pictures, buttons and dialogs above.
    screen.canvas1 = ui;
    screen.IsMainScreen = true;

    e.create("AdsCallManager")->add_script<AdsCallManager>();
    e.create("MainMenuChartBoost")->add_script<MainMenuChartBoost>();
}

}  // namespace content
