// The magic stick: arming and disarming, choosing a toon, the strike and its timeline, the
// charge, the gap closing and the merges it makes.
#include "platform/prefs.h"
#include "play_fixture.h"

namespace {

struct MagicStick : PlayFixture {
    // The tests below call this before start_and_settle, so the scene starts with the charges
    // already stored.
    void with_magic_charges(int n) { engine().prefs().set_int("MagicUseValue", n); }
    // Column 0 from the top down, ids; the rest of the board empty.
    void column0(std::initializer_list<int> ids_top_down) {
        // Rows count upwards, so the first id goes to the top row. On the 8-row board {3, 4, 5}
        // fills rows 7, 6 and 5 with the toons numbered 16, 32 and 64.
        int j = rows() - 1;
        for (int id : ids_top_down) place(0, j--, id);
        run.step();
    }
    // False also when the button or its sprite does not exist, so the tests can ask at any moment.
    bool shine() {
        platform::Node* b = gm().MagicStickBtn.get();
        return b && b->sprite && b->sprite->shine;
    }
};

}  // namespace

TEST_F(MagicStick, RemovesAMiddleToonMovesTheRunUpAndUsesACharge) {
    with_magic_charges(1);
    start_and_settle();
    column0({3, 4, 5});
    // Kept from before the strike, which moves the stick to the chosen toon; the end of the use
    // must bring it back here.
    const platform::Vec2 rest = gm().MagicStickStartPos;
    click("MagicStickBtn");
    EXPECT_TRUE(AppController::IsMagicSericeOn);
    EXPECT_TRUE(shine());
    EXPECT_TRUE(active(gm().MessagePopUp));
    EXPECT_FALSE(columns_on());
    EXPECT_EQ(stored("MessagePopUp"), 1);

    // The reference is taken while the toon is alive. It turns false once the toon is destroyed,
    // which is how the test sees the removal later on.
    NodeRef chosen = toon(0, 6);
    tap_toon(0, 6);  // frame P is the first of these two frames
    EXPECT_TRUE(AppController::IsTooneDestoryServiceOn);
    EXPECT_EQ(GameManager::readyToDestoryToone, chosen);
    EXPECT_TRUE(active(gm().selectToonRingEffect));
    EXPECT_TRUE(active(gm().SelectToonSmokeEffect));
    EXPECT_EQ(gm().selectToonRingEffect->world_position(), tile(0, 6)->world_position());

    // The tap took two frames, about 0.03 s, which is why the times in these comments run slightly
    // ahead of the sum of the waits.
    wait(0.5);  // P + 0.53
    EXPECT_FALSE(active(gm().MessagePopUp));
    EXPECT_TRUE(active(gm().MagicStick));
    // Reading the sounds also clears them, so the next read holds only what was played during the
    // strike's second.
    sounds();
    wait(1.0);  // P + 1.53: the strike
    EXPECT_EQ(sounds(), std::vector<std::string>{"MagicAppluSound"});
    EXPECT_TRUE(gm().MagicStick->animator->enabled);
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->sprite->grey);
    EXPECT_FALSE(active(gm().selectToonRingEffect));
    EXPECT_FALSE(active(gm().SelectToonSmokeEffect));
    const platform::Vec3 at = tile(0, 6)->world_position();
    EXPECT_NEAR(gm().MagicStick->world_position().x, at.x - 0.2f, 1e-3);
    EXPECT_NEAR(gm().MagicStick->world_position().y, at.y - 0.7f, 1e-3);
    wait(1.0);  // P + 2.53: the toon is gone
    EXPECT_FALSE(chosen);
    // The toon goes first and the charge later: the counter still shows 1 here and drops to 0
    // within the next half second.
    EXPECT_EQ(text(gm().MagicStickUseValueText), "1");
    wait(0.5);  // P + 3.03: the charge is used and the gap closes
    EXPECT_EQ(text(gm().MagicStickUseValueText), "0");
    EXPECT_EQ(stored("MagicUseValue"), 0);
    EXPECT_FALSE(active(gm().MagicStick));
    EXPECT_EQ(gm().MagicStick->world_position(), (platform::Vec3{rest.x, rest.y, 0}));
    EXPECT_FALSE(shine());
    EXPECT_FALSE(AppController::IsMagicSericeOn);
    // The stick is already off, but the columns stay off until the re-check, because the moved
    // toons may still merge.
    EXPECT_FALSE(columns_on());
    wait(0.5);  // P + 3.5: the re-check found nothing
    EXPECT_TRUE(columns_on());
    EXPECT_FALSE(AppController::IsTooneDestoryServiceOn);
    EXPECT_TRUE(AppController::IsClickSeriveOn);
    // The list runs from row 0 to row 7. The 32 in row 6 is gone, the 64 has moved up from row 5
    // into its place, and the 16 at the top has not moved.
    EXPECT_EQ(board()[0], (std::vector<int>{0, 0, 0, 0, 0, 0, 64, 16}));

    click("MagicStickBtn");  // no charge left: the store
    EXPECT_TRUE(active(gm().RedeemStoreDB));
    EXPECT_FALSE(AppController::IsMagicSericeOn);
    EXPECT_FALSE(AppController::IsClickSeriveOn);
    EXPECT_EQ(UI_Controller::CurrenOpenDe.size(), 1u);
}

TEST_F(MagicStick, PressingTheButtonAgainDisarmsWithoutUsingACharge) {
    with_magic_charges(1);
    start_and_settle();
    column0({3});
    click("MagicStickBtn");
    ASSERT_TRUE(AppController::IsMagicSericeOn);
    click("MagicStickBtn");
    EXPECT_FALSE(AppController::IsMagicSericeOn);
    EXPECT_FALSE(shine());
    EXPECT_FALSE(active(gm().MessagePopUp));
    EXPECT_TRUE(columns_on());
    // Longer than a whole strike, which ends about 3.5 s after the tap, so a charge taken late
    // would show as well.
    wait(4);
    EXPECT_EQ(stored("MagicUseValue"), 1);
    shoot(2);
    wait(1);
    EXPECT_EQ(number_at(2, 7), 2) << "the columns take shots again";
}

TEST_F(MagicStick, OnAnEmptyBoardTheButtonOnlyClicks) {
    with_magic_charges(1);
    start_and_settle();
    // Clears the sounds of the start, so that the comparison below sees the button's click alone.
    sounds();
    click("MagicStickBtn");
    EXPECT_EQ(sounds(), std::vector<std::string>{"UIButtonClickSound"});
    EXPECT_FALSE(AppController::IsMagicSericeOn);
    EXPECT_TRUE(columns_on());
}

TEST_F(MagicStick, TheLowestToonOfAColumnLeavesNothingToMove) {
    with_magic_charges(1);
    start_and_settle();
    column0({3, 4});
    click("MagicStickBtn");
    tap_toon(0, 6);
    // Past the re-check at about P + 3.4. Nothing lies below row 6, yet the columns must still
    // come back.
    wait(3.6);
    EXPECT_EQ(board()[0], (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 16}));
    EXPECT_TRUE(columns_on());
    EXPECT_FALSE(AppController::IsTooneDestoryServiceOn);
}

TEST_F(MagicStick, AGapThatBringsEqualToonsTogetherMergesAndTheColumnsComeBackAtTheChainsEnd) {
    with_magic_charges(1);
    start_and_settle();
    // These are 16, 64 and 16. With the 64 removed, the lower 16 moves from row 5 to row 6 and
    // meets its equal in row 7, where the 32 appears.
    column0({3, 5, 3});
    click("MagicStickBtn");
    tap_toon(0, 6);
    wait(3.5);  // re-check at P + 3.4: the 16 moved up beside the other 16 merges
    EXPECT_TRUE(AppController::IsFatchingStop);
    // With a merge under way, the re-check does not give the columns back; the end of the chain
    // does.
    EXPECT_FALSE(columns_on());
    wait(2.0);
    EXPECT_EQ(board()[0], (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 32}));
    EXPECT_EQ(text(gm().newScoringText), "19");  // 32 / 2 + 32 / 10
    EXPECT_TRUE(columns_on());
    EXPECT_FALSE(AppController::IsFatchingStop);
    EXPECT_FALSE(AppController::IsTooneDestoryServiceOn);
    EXPECT_EQ(stored("MagicUseValue"), 0);
}

TEST_F(MagicStick, TheButtonDuringAStrikeDoesNothingAndNoSecondToonCanBeChosen) {
    // Two charges, so that a refused press cannot be put down to an empty stick. One being left at
    // the end shows that the extra presses and the second tap cost nothing.
    with_magic_charges(2);
    start_and_settle();
    column0({3, 4, 5});
    click("MagicStickBtn");
    NodeRef chosen = toon(0, 6);
    NodeRef other = toon(0, 7);
    tap_toon(0, 6);
    wait(1.0);
    sounds();
    click("MagicStickBtn");
    EXPECT_EQ(sounds(), std::vector<std::string>{"UIButtonClickSound"});
    EXPECT_TRUE(AppController::IsMagicSericeOn);
    EXPECT_TRUE(AppController::IsTooneDestoryServiceOn);
    EXPECT_TRUE(shine());
    tap_toon(0, 7);
    // The tap on row 7 leaves the first choice in place, and further down only that toon is gone.
    EXPECT_EQ(GameManager::readyToDestoryToone, chosen);
    wait(2.1);  // P + 3.1: the gap has started to close; the button still waits for the re-check
    click("MagicStickBtn");
    EXPECT_FALSE(AppController::IsMagicSericeOn);
    wait(1.0);
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(other);
    EXPECT_EQ(stored("MagicUseValue"), 1);
    EXPECT_EQ(board()[0], (std::vector<int>{0, 0, 0, 0, 0, 0, 64, 16}));
    EXPECT_TRUE(columns_on());
    click("MagicStickBtn");
    EXPECT_TRUE(AppController::IsMagicSericeOn) << "with the use over, the stick arms again";
}

TEST_F(MagicStick, AMergePastTheLastToonAfterTheGapStillGivesTheColumnsBack) {
    // The largest toons meet across the gap: their merge would pass the catalogue, so no
    // result and no re-check follow; the columns must not stay off.
    with_magic_charges(2);
    start_and_settle();
    column0({23, 10, 23});
    click("MagicStickBtn");
    tap_toon(0, 6);
    // Just past the re-check, the same moment at which the mergeable pair in the earlier test has
    // IsFatchingStop set. Here it must be clear and the use over.
    wait(3.5);
    EXPECT_FALSE(AppController::IsFatchingStop);
    EXPECT_TRUE(columns_on());
    EXPECT_FALSE(AppController::IsTooneDestoryServiceOn);
    EXPECT_FALSE(AppController::IsMagicSericeOn);
    wait(0.5);
    shoot(2);
    wait(1.0);
    EXPECT_EQ(number_at(2, 7), 2);
    click("MagicStickBtn");
    EXPECT_TRUE(AppController::IsMagicSericeOn);
}

TEST_F(MagicStick, ArmingWaitsForAShotInFlight) {
    with_magic_charges(1);
    start_and_settle();
    column0({3});
    shoot(2);
    // Five frames leave the shot still on its way. After the one-second wait below the same press
    // arms the stick, so only the flight held it back.
    frames(5);
    click("MagicStickBtn");
    EXPECT_FALSE(AppController::IsMagicSericeOn);
    wait(1.0);
    click("MagicStickBtn");
    EXPECT_TRUE(AppController::IsMagicSericeOn);
}

TEST_F(MagicStick, TheHolderToonCannotBeChosen) {
    with_magic_charges(1);
    start_and_settle();
    column0({3});
    click("MagicStickBtn");
    NodeRef waiting = gm().TempToonTileHolder->child(0);
    // The waiting toon's collider is off while the stick is armed, so the tap below finds nothing
    // to choose and the stick stays armed.
    EXPECT_FALSE(waiting->collider->enabled);
    tap_at(gm().TempToonTileHolder);
    EXPECT_FALSE(AppController::IsTooneDestoryServiceOn);
    EXPECT_TRUE(AppController::IsMagicSericeOn);
}

TEST_F(MagicStick, WithTheLastChargeUsedTheButtonOpensTheStoreWhileTheGapStillCloses) {
    with_magic_charges(1);
    start_and_settle();
    column0({3, 4, 5});
    click("MagicStickBtn");
    tap_toon(0, 6);
    // Falls between two steps of the timeline: the charge goes by P + 3.03 and the re-check comes
    // at about P + 3.4.
    wait(3.1);  // P + 3.13: the charge is used, the re-check is still to come
    ASSERT_TRUE(AppController::IsTooneDestoryServiceOn);
    ASSERT_EQ(stored("MagicUseValue"), 0);
    sounds();
    click("MagicStickBtn");
    const auto played = sounds();
    // Searches the list instead of comparing all of it, as the press may play other sounds too.
    EXPECT_NE(std::find(played.begin(), played.end(), "RedeemDbSound"), played.end());
    EXPECT_TRUE(active(gm().RedeemStoreDB));
    EXPECT_EQ(UI_Controller::CurrenOpenDe, std::vector<NodeRef>{gm().RedeemStoreDB});
    EXPECT_FALSE(AppController::IsMagicSericeOn);
    EXPECT_FALSE(shine());
    // Carries the time past P + 3.4, so the gap has closed and the use has ended while the store
    // is still open.
    wait(0.5);  // the re-check ends the use behind the store
    EXPECT_EQ(board()[0], (std::vector<int>{0, 0, 0, 0, 0, 0, 64, 16}));
    EXPECT_FALSE(AppController::IsTooneDestoryServiceOn);
    click("RedeemCloseButton");
    wait(0.35);
    EXPECT_TRUE(AppController::IsClickSeriveOn);
    EXPECT_TRUE(columns_on());
}
