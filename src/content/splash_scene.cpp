// The splash scene (build index 0): the logo, the consent question on the first run, and
// the loading indicator shown for the 3 seconds before the main menu.
#include "content/addresses.h"
#include "content/scene_widgets.h"
#include "content/scenes.h"
#include "platform/engine.h"
#include "shell/decor.h"
#include "shell/sound_player.h"
#include "shell/splash.h"

namespace content {

void build_splash_scene() {
    using namespace widgets;
    platform::Engine& e = platform::engine();

    main_camera();
    NodeRef music = audio_source({}, "SplashMusic", "music/splash", true);
    // The splash's music plays at the music volume too (the one the player left it at).
    e.create("SplashSound")->add_script<Music>().MusicAudioObj = music;

    NodeRef ui = canvas("Canvas");
    fill(ui, "Background", "bg/splash");
    picture(ui, "Logo", "ui/title", centred(0, -330, 900, 560));

    NodeRef loading = group(ui, "Loading", from_bottom(0, -420, 400, 300));
    NodeRef spinner = picture(loading, "Spinner", "ui/loading", from_top(0, 0, 170, 170));
    spinner->add_script<RotationScript>().speedRotate = -300;
    label(loading, "LoadingText", "Loading...", from_bottom(0, -40, 400, 80), 54, kWhite);
    loading->set_active(false);

    // The consent question, asked once; answering goes on to loading.
    NodeRef handler_node = e.create("SplashSceneHandler");
    // The privacy link sits clear of the panel's bottom border and its shade.
    Dialog consent = dialog(ui, "PrivacyPolicyPanel", "Welcome!", {920, 1280});
    label(consent.panel, "ConsentTitle", "Your privacy matters", centred(0, -320, 760, 90), 60);
    label(consent.panel, "ConsentText",
          "Toon Merge is free thanks to ads. May we show you ads picked for your interests? "
          "If not, you still see ads, just less personal ones. You can change this any time in Settings.",
          centred(0, -120, 760, 320), 44);
    button(consent.panel, "AgreeButton", "ui/button/green", "Agree", centred(0, 120, 620, 160),
           call(handler_node, "ConsentSet", true), 66);
    button(consent.panel, "DeclineButton", "ui/button/grey", "No, thanks", centred(0, 310, 620, 140),
           call(handler_node, "ConsentSet", false), 56);
    NodeRef privacy = button(consent.panel, "PrivacyButton", "", "Privacy policy", centred(0, 500, 500, 80),
                             call(handler_node, "OpenUrl", std::string(kPrivacyPolicyAddress)), kLeastFont);
    privacy->text->color = {63, 112, 224, 255};
    privacy->image.reset();  // a text link

    SplashSceneHandler& handler = handler_node->add_script<SplashSceneHandler>();
    handler.PrivacyPolicyPanel = consent.root;
    handler.Loading = loading;
    handler.firstScene = true;

    e.create("QuitAPP")->add_script<QuitAPP>();
}

}  // namespace content
