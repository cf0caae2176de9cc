// What the play scene's dialogs add to their authored parts: the great-job and game-over
// dialogs' own sounds when they open, and the best score on the game-over dialog.
#include "board/game_manager.h"
#include "content/scene_widgets.h"
#include "content/scenes.h"
#include "platform/engine.h"
#include "shell/best_score.h"
#include "shell/dialog_sound.h"
#include "shell/sound_player.h"

namespace content {

void build_play_scene_dialog_extras(const PlaySceneParts& parts) {
    using namespace widgets;
    GameManager* gm = parts.game_manager.alive() ? parts.game_manager->get_script<GameManager>() : nullptr;
    Music* music = parts.sound.alive() ? parts.sound->get_script<Music>() : nullptr;
    if (!gm) return;
    if (music) {
        auto sound = [](platform::NodeRef dialog, platform::NodeRef source, const char* clip) {
            if (!dialog.alive()) return;
            DialogSound& s = dialog->add_script<DialogSound>();
            s.source = source;
            s.clip = clip;
        };
        sound(gm->GreatJobTargetShowDB, music->greadJobDBmusic, "GreatJobSound");
        sound(gm->GameOverDialog, music->GOverDBmusic, "GameOverSound");
    }

    platform::NodeRef panel = gm->GameOverDialog;
    if (platform::Node* over = panel.get())
        for (platform::NodeRef kid : over->children())
            if (kid.alive() && kid->name == "GameOverPanel") panel = kid;
    BestScore& best = platform::engine().create("BestScore")->add_script<BestScore>();
    best.board = {parts.game_manager};
    best.BestText = label(panel, "GameOverBestText", "Best: 0", from_top(0, 422, 600, 56), kLeastFont, kPlayInk);
    // A warm dark orange: it reads on the cream panel.
    best.NewBestMark = label(panel, "GameOverNewBestMark", "New best!", from_top(235, 250, 260, 60), kLeastFont,
                             platform::Color{200, 80, 20, 255});
    if (platform::Node* mark = best.NewBestMark.get()) {
        mark->text->bold = true;
        mark->set_active(false);
    }
}

}  // namespace content
