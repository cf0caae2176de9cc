// Scores and goals: trophies from merges, the first-run bonus, the stored totals, the
// milestone table with its goal texts, the great-job dialog and the counted cash award.
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backends/posix/prefs_file.h"
#include "platform/prefs.h"
#include "play_fixture.h"

namespace {

// Raises scores in three ways and reads the result from labels, fields and the store: a shot that
// merges, a merge brought about with the magic stick, or the goal check started directly without a
// merge. merge_by_magic returns while the stick is still at work, so its callers must wait for the
// outcome, while open_dialog_for waits by itself until a milestone's dialog is up. Credits go to
// the trophies at once and to the disk with the chain's rest; cash comes from claiming the
// dialog's award.
struct Scores : PlayFixture {
    // The re-check after a magic-stick gap merges two toons of `id` into one of id + 1.
    void merge_by_magic(int column, int id) {
        place(column, 7, id);
        // The toon between the pair must differ from both, or it would be a partner itself: it is
        // id 3, or id 4 when the pair has id 3.
        place(column, 6, 3 == id ? 4 : 3);
        place(column, 5, id);
        run.step();
        // Arms the stick, which needs a charge in MagicUseValue; the tap then strikes the middle
        // toon, and the pair meets when the gap closes. The result ends up in row 7.
        click("MagicStickBtn");
        tap_toon(column, 6);
    }
    void open_dialog_for(int id) {
        start_sequence_of(gm().CheckGreatJob_AndClaimShowToDollar(id));
        // The dialog opens one second after the check starts; the 0.02 s is a frame of slack.
        wait(1.02);
    }
    void start_sequence_of(platform::Task task) { gm().start_sequence(std::move(task)); }
    NodeRef great() { return gm().GreatJobTargetShowDB; }
    std::string picture() { return gm().GreatJobImageShowObj->image->picture; }
};

}  // namespace

TEST_F(Scores, TheFirstPlaySceneGivesTheBonusOnce) {
    // With false, start does not mark the bonus as given, so the scene treats the store as new.
    start(false);
    EXPECT_TRUE(active(gm().TutorialObj));
    EXPECT_EQ(stored("UndoUseValue"), 1);
    EXPECT_EQ(stored("MagicUseValue"), 1);
    EXPECT_EQ(stored("MessagePopUp"), 1);
    EXPECT_EQ(text(gm().UndoUsevalueText), "1");
    EXPECT_EQ(text(gm().MagicStickUseValueText), "1");
    EXPECT_EQ(text(gm().RedeemTrophiesCountText), "x0");

    restart_app({5, 8});
    start(false);
    EXPECT_FALSE(active(gm().TutorialObj));
    // Still 1 and not 2: MessagePopUp came over with the store and held back a second bonus.
    EXPECT_EQ(stored("UndoUseValue"), 1);
    EXPECT_EQ(stored("MagicUseValue"), 1);
}

TEST_F(Scores, SceneStartShowsTheStoredTotalsAndKeepsAuthoredTextsForAbsentKeys) {
    engine().prefs().set_int("AllTrophiesInGame", 42);
    engine().prefs().set_int("CashValue", 7);
    start();
    EXPECT_EQ(text(gm().BestScoringText), "42");
    EXPECT_EQ(gm().AllTrophiesInGame, 42);
    EXPECT_EQ(text(gm().CashValueText), "7");
    EXPECT_EQ(text(gm().newScoringText), "0");

    restart_app({5, 8});
    // The restart carried both keys over, so they are removed before the scene reads them.
    engine().prefs().remove("AllTrophiesInGame");
    engine().prefs().remove("CashValue");
    start();
    EXPECT_EQ(gm().AllTrophiesInGame, 0);
    EXPECT_EQ(text(gm().BestScoringText), "0");
    EXPECT_EQ(text(gm().CashValueText), "0");
    // Showing 0 for an absent key must not write that key.
    EXPECT_FALSE(engine().prefs().has("AllTrophiesInGame"));
}

TEST_F(Scores, AResultOf16CreditsEightAndOneAndTheBalanceIsFlushed) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("toon-scores-" + std::to_string(::getpid()) + ".prefs");
    // A file left under the same process id would otherwise be read in by attach.
    std::filesystem::remove(file);
    ASSERT_TRUE(engine().prefs().attach(platform::prefs_file(file.string()), &engine().log()));
    engine().prefs().set_int("AllTrophiesInGame", 100);
    start_and_settle();
    // The holder's 2 lands between three 2s: left, right and up are partners, 2 -> 16.
    place(1, 7, 0);
    place(0, 6, 0);
    place(2, 6, 0);
    run.step();
    // Row 7 of column 1 is taken, so the shot stops in row 6 with a partner on three sides. Three
    // doublings make 16, and 8 + 1 trophies turn the 100 into 109.
    shoot(1);
    wait(0.55 + 0.25);
    EXPECT_EQ(text(gm().newScoringText), "9");
    EXPECT_EQ(text(gm().BestScoringText), "109");
    EXPECT_EQ(gm().TotalInGameTrophy, 9);
    EXPECT_EQ(stored("AllTrophiesInGame"), 109);
    const auto on_disk = [&] {
        // The file is opened anew at each call, so the two checks see the disk before and after
        // the rest.
        std::ifstream in(file);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    };
    EXPECT_EQ(on_disk().find("109"), std::string::npos)
        << "a credit reaches the disk with the board of its chain's rest";
    wait(2);
    ASSERT_FALSE(AppController::IsFatchingStop);
    EXPECT_FALSE(engine().prefs().dirty()) << "the chain's rest flushed the store";
    EXPECT_NE(on_disk().find("109"), std::string::npos);
    engine().prefs().detach();
    std::filesystem::remove(file);
}

TEST_F(Scores, AResultOfId11CreditsNothing) {
    engine().prefs().set_int("MagicUseValue", 1);
    start_and_settle();
    merge_by_magic(0, 10);
    wait(6);
    ASSERT_EQ(id_at(0, 7), 11);
    EXPECT_EQ(text(gm().newScoringText), "0");
    EXPECT_EQ(gm().AllTrophiesInGame, 0);
}

TEST_F(Scores, ReachingToon8OpensTheGreatJobDialogOncePerScene) {
    // Two charges, one for each merge in this scene.
    engine().prefs().set_int("MagicUseValue", 2);
    engine().prefs().set_int("CashValue", 100);
    start_and_settle();
    merge_by_magic(0, 7);
    // Merge at the re-check (P + 3.4), result 0.2 s later, the result's check 0.8 s after it,
    // the re-check that starts the goal check 0.3 s after that: the dialog 1 s later.
    wait(3.4 + 0.2 + 0.8 + 0.3 + 0.9);
    // The goal check starts 3.4 + 0.2 + 0.8 + 0.3 = 4.7 s in and the dialog is due at 5.7 s. 5.6 s
    // have passed here; the next wait goes to 5.8 s.
    EXPECT_FALSE(active(great()));
    wait(0.2);
    ASSERT_TRUE(active(great()));
    EXPECT_EQ(text(gm().greatjobDBDollorWinText), "5");
    EXPECT_EQ(text(gm().greatjobNextgoaltext), "Next Goal 1024 Toon!");
    EXPECT_EQ(picture(), "toon/8");
    EXPECT_FALSE(AppController::IsClickSeriveOn);
    EXPECT_EQ(gm().TemoAlreadyJobDoneId, std::vector<int>{8});
    EXPECT_TRUE(UI_Controller::CurrenOpenDe.empty()) << "the dialog is not on the dialog stack";

    // Empties the list of sounds, so the next reading holds just the claim's click.
    sounds();
    click("ClaimButton");
    EXPECT_EQ(sounds(), std::vector<std::string>{"UIButtonClickSound"});
    EXPECT_FALSE(active(great()));
    EXPECT_EQ(stored("CashValue"), 105) << "the whole award is stored at the claim";
    frames(2);
    EXPECT_EQ(text(gm().CashValueText), "105");
    EXPECT_EQ(stored("CashValue"), 105);
    // The claim does not give clicks back at once, so a shot cannot slip in while the award is
    // being counted.
    EXPECT_FALSE(AppController::IsClickSeriveOn);
    wait(0.2);
    EXPECT_TRUE(AppController::IsClickSeriveOn);

    // Column 2 keeps the new toon 8 apart from the one in column 0; side by side they would merge.
    merge_by_magic(2, 7);
    wait(8);
    EXPECT_EQ(id_at(2, 7), 8);
    EXPECT_FALSE(active(great())) << "toon 8 was awarded already in this scene";

    gm().DeleteGridTilePrefKey();  // the next scene starts with an empty board
    restart_app({5, 8});
    engine().prefs().set_int("MagicUseValue", 1);
    start_and_settle();
    merge_by_magic(0, 7);
    wait(8);
    // The list of awarded ids belongs to the scene and is not stored, so toon 8 counts as new
    // again.
    EXPECT_TRUE(active(great())) << "a new scene awards every milestone again";
}

TEST_F(Scores, TheMilestoneTableGivesEachGoalItsAwardPictureAndText) {
    struct Row {
        int id;
        int award;  // 0: no milestone
        const char* goal;
    };
    const std::vector<Row> rows{
        {0, 0, ""},
        {7, 0, ""},
        {25, 0, ""},
        {-1, 0, ""},
        {8, 5, "Next Goal 1024 Toon!"},
        {9, 15, "Next Goal 2048 Toon!"},
        {10, 30, "Next Goal 4096 Toon!"},
        {11, 60, "Next Goal 8192 Toon!"},
        {12, 80, "Next Goal 16.3K Toon!"},
        {13, 100, "Next Goal 32.7K Toon!"},
        {14, 100, "Next Goal 65.5K Toon!"},
        {15, 150, "Next Goal 131.0K Toon!"},
        {16, 150, "Next Goal 262.1K Toon!"},
        {17, 200, "Next Goal 524.2K Toon!"},
        {18, 200, "Next Goal 1.04M Toon!"},
        {19, 250, "Next Goal 2.09M Toon!"},
        {20, 250, "Next Goal 4.19M Toon!"},
        {21, 275, "Next Goal 8.98M Toon!"},
        {22, 275, "Next Goal 16.7M Toon!"},
        {23, 350, "Congratulations you have unlocked the maximum toon!"},
        // Row 16 has no goal text: the text stays what row 15 wrote.
        {24, 400, "Congratulations you have unlocked the maximum toon!"},
    };
    start_and_settle();
    for (const Row& r : rows) {
        SCOPED_TRACE("toon id " + std::to_string(r.id));
        // Closes the last row's dialog without a claim. Otherwise an id without a milestone would
        // find it still open and fail.
        platform::set_active(great(), false);
        open_dialog_for(r.id);
        if (r.award == 0) {
            EXPECT_FALSE(active(great()));
            continue;
        }
        ASSERT_TRUE(active(great()));
        EXPECT_EQ(text(gm().greatjobDBDollorWinText), std::to_string(r.award));
        EXPECT_EQ(text(gm().greatjobNextgoaltext), r.goal);
        // Pictures end at 23, so toon 24 shows toon/23.
        EXPECT_EQ(picture(), "toon/" + std::to_string(std::min(r.id, 23)));
    }
}

TEST_F(Scores, Toon24WithoutAnEarlierAwardLeavesTheAuthoredGoalText) {
    start_and_settle();
    // Read before the dialog opens, since an award with a goal text would overwrite it.
    const std::string authored = text(gm().greatjobNextgoaltext);
    open_dialog_for(24);
    ASSERT_TRUE(active(great()));
    EXPECT_EQ(text(gm().greatjobNextgoaltext), authored);
    EXPECT_EQ(text(gm().greatjobDBDollorWinText), "400");
}

TEST_F(Scores, TheClaimCountsTheAwardUpInStepsOfFive) {
    engine().prefs().set_int("CashValue", 100);
    start_and_settle();
    open_dialog_for(23);
    click("ClaimButton");
    // No frame has run since the click, so the first value is the label before counting, 100.
    std::vector<std::string> shown{text(gm().CashValueText)};
    for (int f = 0; f < 200; ++f) {
        run.step();
        // Keeps a value only when the label changes, so the length of the list is the number of
        // steps plus one. 200 frames leave ample room for 70 steps.
        if (shown.back() != text(gm().CashValueText)) shown.push_back(text(gm().CashValueText));
    }
    ASSERT_EQ(shown.size(), 1u + 70u);  // 350 / 5 steps, at least one frame each
    EXPECT_EQ(shown[0], "100");
    EXPECT_EQ(shown[1], "105");
    EXPECT_EQ(shown.back(), "450");
    EXPECT_EQ(stored("CashValue"), 450);
}

TEST_F(Scores, CreditsAndClaimsStopAtTheLargestInt) {
    engine().prefs().set_int("AllTrophiesInGame", INT_MAX - 3);
    engine().prefs().set_int("CashValue", INT_MAX - 2);
    start_and_settle();
    // The balance is 3 below the limit, so adding 8 stops at INT_MAX and the 1 after it changes
    // nothing. TotalInGameTrophy is not near the limit and counts the full 9.
    gm().NewTrophiesCalculating(8);
    gm().NewTrophiesCalculating(1);
    EXPECT_EQ(stored("AllTrophiesInGame"), INT_MAX);
    EXPECT_EQ(text(gm().BestScoringText), std::to_string(INT_MAX));
    EXPECT_EQ(gm().TotalInGameTrophy, 9);
    open_dialog_for(8);
    click("ClaimButton");
    wait(0.2);
    // Cash had room for 2 of the award's 5. Label and store must stop at the same value.
    EXPECT_EQ(stored("CashValue"), INT_MAX);
    EXPECT_EQ(text(gm().CashValueText), std::to_string(INT_MAX));
}
