// The play scene's dialogs beside their authored parts: their own sounds when they open, and
// the best game score on the game-over dialog.
#include <string>
#include <vector>

#include "board_fixture.h"
#include "platform/prefs.h"

namespace board_test {
namespace {

class DialogExtras : public PlayScene {
protected:
    std::string text(const char* name) const {
        Node* n = engine().find_any(name).get();
        return n && n->text ? n->text->value : "(none)";
    }
    bool shown(const char* name) const { return platform::active_in_hierarchy(engine().find_any(name)); }
    void show_game_over() {
        platform::set_active(gm().GameOverDialog, true);
        run.step();
    }
};

TEST_F(DialogExtras, EachDialogPlaysItsOwnSoundWhenItOpens) {
    start();
    sounds();
    struct Open {
        NodeRef dialog;
        const char* clip;
    };
    for (const Open& o :
         {Open{gm().GreatJobTargetShowDB, "GreatJobSound"}, Open{gm().GameOverDialog, "GameOverSound"}}) {
        for (int time = 0; time < 2; ++time) {  // each time it opens, once
            platform::set_active(o.dialog, true);
            run.step();
            EXPECT_EQ(sounds(), std::vector<std::string>{o.clip});
            platform::set_active(o.dialog, false);
            run.step();
            EXPECT_TRUE(sounds().empty());
        }
    }
}

TEST_F(DialogExtras, TheBestScoreIsKeptWithTheCreditAndMarkedWhenThisGameSetIt) {
    start();
    gm().NewTrophiesCalculating(30);
    EXPECT_EQ(engine().prefs().get_int("BestGameScore"), 30);
    show_game_over();
    EXPECT_EQ(text("GameOverBestText"), "Best: 30");
    EXPECT_TRUE(shown("GameOverNewBestMark"));

    // The next game (the same store) stays under it: the best stands, with no mark.
    engine().scenes().load_now(content::kPlayScene);
    start();
    gm().NewTrophiesCalculating(20);
    show_game_over();
    EXPECT_EQ(engine().prefs().get_int("BestGameScore"), 30);
    EXPECT_EQ(text("GameOverBestText"), "Best: 30");
    EXPECT_FALSE(shown("GameOverNewBestMark"));
}

}  // namespace
}  // namespace board_test
