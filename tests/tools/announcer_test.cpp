// The words a screen reader is given and the buzzes a phone gives, read after every frame of
// a play scene: the scene and the next toon, a shot that lands, one that merges with the score
// after it, a dialog with its texts and buttons, game over, and the names of what can be
// pressed.
#include <algorithm>

#include "app/watch/announcer.h"
#include "app/watch/named_targets.h"
#include "app/watch/probes.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "play_fixture.h"

namespace {

using app::watch::Buzz;

// Gathers in `heard`, in frame order, what the announcer returns after each step. Tests empty it
// with `heard = {}` just before the action they examine, so that words from the set-up don't
// count.
struct Announced : PlayFixture {
    app::watch::Announcer announcer;
    app::watch::Heard heard;

    // Does not start the scene: each test does that itself, so it can first store preferences of
    // its own, such as the undo count.
    void SetUp() override {
        PlayFixture::SetUp();
        engine().prefs().set_int("FirstTime", 1);
    }
    // Frames as the page runs them: the announcer looks after each one.
    void watch(double seconds) {
        // A step counts as 1/60 s and a fraction of a step is dropped: 0.5 gives 30 steps.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) step();
    }
    void step() {
        run.step();
        app::watch::Heard now = announcer.after_frame();
        heard.said.insert(heard.said.end(), now.said.begin(), now.said.end());
        heard.buzzes.insert(heard.buzzes.end(), now.buzzes.begin(), now.buzzes.end());
    }
    // The first frame's words are dropped here, but those of the half second after it stay in
    // `heard`.
    void start_watched() {
        start();
        announcer.after_frame();  // the scene's first frame
        watch(0.5);
    }
    // `c` counts from 0 while the spoken columns count from 1, so 0 is heard as "column 1". Press
    // and release fall in separate frames, and the announcer looks after both.
    void shoot_watched(int c) {
        run.pointer_to(screen_of(tile(c, rows() / 2)));
        run.pointer_down();
        step();
        run.pointer_up();
        step();
    }
    // Matches a whole utterance; a part of a longer one does not count.
    bool said(const std::string& words) const {
        return std::find(heard.said.begin(), heard.said.end(), words) != heard.said.end();
    }
    std::string all_said() const {
        std::string out;
        for (const std::string& s : heard.said) out += "[" + s + "] ";
        return out;
    }
    // A toon of `number` on tile (c, j).
    void put(int c, int j, int number) {
        // The id is the power of two less one: 2 gives 0, 4 gives 1, 16 gives 3.
        int id = 0;
        while ((2 << id) < number) ++id;
        place(c, j, id);
    }
    void fill_board_without_moves() {
        // The exponents run from 2 to 14, so no toon is a 2 and the first holder toon, a 2, finds
        // no partner. With 8 rows, neighbours in a column are 1 apart in the cycle of 13 and
        // neighbours across columns 8 apart, so no two are equal.
        for (int c = 0; c < columns(); ++c)
            for (int j = 0; j < rows(); ++j) put(c, j, 1 << ((c * rows() + j) % 13 + 2));
    }
};

}  // namespace

TEST_F(Announced, TheSceneAndTheNextToonAreSaidAtTheStart) {
    start();
    // Kept here, unlike in `start_watched`, because the scene's name has to be the very first
    // thing said.
    heard = announcer.after_frame();
    watch(0.5);
    ASSERT_FALSE(heard.said.empty());
    EXPECT_EQ(heard.said.front(), "Game board");
    EXPECT_TRUE(said("Next: 2")) << all_said();
}

TEST_F(Announced, AShotSaysWhereItLandedAndAMergeWhatItMadeAndTheScoreAfter) {
    start_watched();
    ASSERT_EQ(holder(), std::vector<int>{2});
    heard = {};
    shoot_watched(0);
    watch(1.0);
    EXPECT_TRUE(said("2 into column 1.")) << all_said();
    EXPECT_EQ(heard.said.back(), "Next: " + std::to_string(holder().at(0))) << "the next toon, after every shot";
    EXPECT_TRUE(heard.buzzes.empty()) << "a shot that merges nothing does not buzz";

    // A 2 under a 2 in column 3: they merge into a 4.
    put(2, 7, 2);
    watch(0.2);
    // The merge and its sentence both need another 2 in the holder, so the test stops here if the
    // holder has anything else.
    ASSERT_EQ(holder(), std::vector<int>{2});
    heard = {};
    shoot_watched(2);
    watch(2.0);
    EXPECT_TRUE(said("2 into column 3, merged into 4."))
        << all_said() << app::probes::switches() << testing::PrintToString(board());
    EXPECT_EQ(heard.buzzes, std::vector<Buzz>{Buzz::Merge}) << all_said();
    // The expected score is read from the game's own text, so this holds whatever a merge is
    // worth; the next check rules out a score still at 0.
    EXPECT_TRUE(said("Score " + text(gm().newScoringText) + ".")) << all_said();
    EXPECT_NE(text(gm().newScoringText), "0");
    // If the score were never said, this would be `end()` and the order check would still pass;
    // the `said` check above covers that case.
    const auto score = std::find(heard.said.begin(), heard.said.end(), "Score " + text(gm().newScoringText) + ".");
    const auto shot = std::find(heard.said.begin(), heard.said.end(), "2 into column 3, merged into 4.");
    EXPECT_LT(shot, score) << "the score is said once the chain is over";
}

TEST_F(Announced, ADialogIsReadWithItsTitleTextsAndButtonsOnceOpen) {
    start_watched();
    heard = {};
    run.key(platform::kBackKey);
    watch(1.0);
    EXPECT_TRUE(said("Paused. Leave this game and go back to the menu? Buttons: Resume, Quit to menu.")) << all_said();
    const size_t reads = heard.said.size();
    watch(1.0);
    EXPECT_EQ(heard.said.size(), reads) << "a dialog is read once while it stays open";
}

TEST_F(Announced, GameOverBuzzesLongAndIsReadWithTheScoreUnlessTheSoundIsOff) {
    for (const float volume : {1.0f, 0.0f}) {
        SCOPED_TRACE(volume);
        // Run again for each volume so that the second game starts on a fresh board.
        SetUp();
        start_watched();
        AppController::Soundvalue1 = volume;
        fill_board_without_moves();
        heard = {};
        watch(6.0);
        // Only the start is matched, because the score that follows depends on the game.
        const auto over = std::find_if(heard.said.begin(), heard.said.end(),
                                       [](const std::string& s) { return s.rfind("Game Over. Score.", 0) == 0; });
        ASSERT_NE(over, heard.said.end()) << all_said();
        EXPECT_NE(over->find("Buttons: Home, Play again."), std::string::npos) << *over;
        // Volume 0 takes away the buzz alone: the dialog must still have been read, as checked
        // above.
        EXPECT_EQ(heard.buzzes, volume > 0 ? std::vector<Buzz>{Buzz::GameOver} : std::vector<Buzz>{});
        TearDown();
    }
}

TEST_F(Announced, WhatCanBePressedIsNamedFromTheGamesTexts) {
    engine().prefs().set_int("UndoUseValue", 2);
    start_watched();
    put(2, 7, 16);
    put(2, 6, 4);
    frames(1);
    std::vector<std::string> labels;
    for (const app::watch::NamedTarget& t : app::watch::named_targets()) labels.push_back(t.label);
    // Column 3 holds two toons, so 8 - 2 = 6 tiles are free. Its "top toon" is the 4 on row 6, the
    // one a shot meets first, and not the 16 on row 7.
    for (const char* expected : {"Column 1: empty, 8 free", "Column 3: top toon 4, 6 free", "Home", "Store",
                                 "Undo, 2 left", "Next toon 2: shoot into the middle column"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end()) << expected;
    EXPECT_EQ(
        std::count_if(labels.begin(), labels.end(), [](const std::string& l) { return l.rfind("Toon ", 0) == 0; }), 0)
        << "toons are pressed only by the armed magic stick";
}

TEST_F(Announced, UnderADialogOnlyItsButtonsArePressed) {
    start_watched();
    run.key(platform::kBackKey);
    watch(1.0);
    std::vector<std::string> labels;
    for (const app::watch::NamedTarget& t : app::watch::named_targets()) labels.push_back(t.label);
    // Compares the whole list in order, so a column or tool bar button still offered behind the
    // dialog would fail it.
    EXPECT_EQ(labels, (std::vector<std::string>{"Resume", "Quit to menu", "Music volume", "Sound effects volume"}));
}

TEST_F(Announced, TheArmedMagicStickIsToldByItsToastAndItsToonsCanBePressed) {
    engine().prefs().set_int("MagicUseValue", 2);
    start_watched();
    put(0, 7, 4);
    watch(0.2);
    heard = {};
    click("MagicStickBtn");
    watch(0.5);
    EXPECT_TRUE(said("Tap a toon to remove it.")) << all_said();
    // The armed stick strikes a toon: the toons can be pressed now, the columns not.
    std::vector<std::string> labels;
    for (const app::watch::NamedTarget& t : app::watch::named_targets()) labels.push_back(t.label);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Toon 4 in column 1"), labels.end());
    // Only labels that begin with "Column" count, so "Toon 4 in column 1" is not taken for one.
    EXPECT_EQ(
        std::count_if(labels.begin(), labels.end(), [](const std::string& l) { return l.rfind("Column", 0) == 0; }), 0);
}

TEST_F(Announced, WhatTheKeysPointAtIsSaidAsTheyMove) {
    start_watched();
    heard = {};
    // The selection starts in the middle column and each key moves it.
    run.key(platform::keys::kRight);
    // A frame between the two keys lets the announcer see the first selection before the second
    // replaces it.
    step();
    run.key(platform::keys::kRight);
    step();
    watch(0.2);
    const int middle = columns() / 2;
    // Two moves right must stay on the board: with 5 columns the middle is 2 and the moves reach 3
    // and 4, the last.
    ASSERT_GE(columns(), middle + 3);
    EXPECT_EQ(heard.said, (std::vector<std::string>{app::watch::column_label(gm(), middle + 1),
                                                    app::watch::column_label(gm(), middle + 2)}))
        << all_said();
    const size_t before = heard.said.size();
    watch(0.5);
    EXPECT_EQ(heard.said.size(), before) << "a selection that stays is not said again";

    // In a dialog the focus ring's button is said by its words.
    run.key(platform::kBackKey);
    watch(1.0);
    heard = {};
    run.key(platform::keys::kTab);
    step();
    watch(0.2);
    ASSERT_EQ(heard.said.size(), 1u) << all_said();
    // The exact words are left open; a space is enough to tell a phrase from a node name such as
    // `ResumeButton`.
    EXPECT_NE(heard.said[0].find(' '), std::string::npos) << "words, not a node's name: " << all_said();
}
