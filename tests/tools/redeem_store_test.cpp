// The redeem store: opening and closing through the dialog stack, redeeming, the
// press-and-hold steppers, buying, the video button, and the largest int.
#include <climits>

#include "platform/prefs.h"
#include "play_fixture.h"

namespace {

// Works the redeem store of a running play scene through its buttons and checks the outcome in the
// shown texts, the preference store and the board controller's fields. Amounts a test depends on
// are seeded before the scene starts, so that the scene comes up with them; the store is opened
// afterwards. Held buttons go through hold(), which turns a duration into a number of steps.
// Reading sounds also consumes them, so a test empties the queue with sounds() right before the
// action whose sounds it checks.
struct Store : PlayFixture {
    void set(const std::string& key, int value) { engine().prefs().set_int(key, value); }
    void open_store() {
        click("StoreButton");
        ASSERT_TRUE(active(gm().RedeemStoreDB));
    }
    // Holds a press-and-hold button for `seconds`.
    void hold(const std::string& button, double seconds) {
        // While held, a stepper moves about once per 0.1 s. Holds of 0.15, 0.25 and 0.35 s end
        // midway between steps, which makes them exactly one, two and three steps.
        press_button(button);
        wait(seconds);
        release_button(button);
        // Long enough for two more steps, so a stepper that ran on after the release would show in
        // the next reading.
        wait(0.2);
    }
    // Reads the shown text, not MagicCounterValue, so a test can compare the two. std::stoi throws
    // when the text holds no int.
    int magic_selection() { return std::stoi(text(gm().RedeemStoreMagicSetShowText)); }
    int magic_price() { return std::stoi(text(gm().RedeemStoreMgicCurrencyText)); }
    // Takes the queued sounds with it: a second call sees only what has played since the first.
    bool played(const std::string& clip) {
        const auto all = sounds();
        return std::find(all.begin(), all.end(), clip) != all.end();
    }
};

}  // namespace

TEST_F(Store, OpensThroughTheDialogStackWithItsTextsFilledAndClosesBackToPlay) {
    set("AllTrophiesInGame", 9);
    set("CashValue", 30);
    set("UndoUseValue", 2);
    set("MagicUseValue", 4);
    start_and_settle();
    sounds();
    open_store();
    EXPECT_TRUE(played("RedeemDbSound"));
    EXPECT_EQ(text(gm().RedeemTrophiesCountText), "x9");
    // Two trophies make one cash, rounded down: 9 / 2 = 4.
    EXPECT_EQ(text(gm().RedeemCashConvertedText), "4");
    EXPECT_EQ(text(gm().RedeemStoreCashTextValue), "30");
    EXPECT_EQ(text(gm().RedeemUndoPrice), "2");
    EXPECT_EQ(text(gm().RedeemMagicPrice), "4");
    EXPECT_EQ(text(gm().RedeemStoreMagicSetShowText), "1");
    EXPECT_EQ(text(gm().RedeemStoreMgicCurrencyText), "50");
    EXPECT_EQ(text(gm().RedeemStoreUndoSetShowText), "1");
    EXPECT_EQ(text(gm().RedeemStoreUndoCurrencyText), "100");
    EXPECT_FALSE(AppController::IsClickSeriveOn);
    EXPECT_TRUE(UI_Controller::IsDialogeActive);
    click("StoreButton");  // a second open only refreshes: the store is on the stack once
    EXPECT_EQ(UI_Controller::CurrenOpenDe, std::vector<NodeRef>{gm().RedeemStoreDB});

    click("RedeemCloseButton");
    EXPECT_FALSE(active(gm().RedeemStoreDB));
    EXPECT_TRUE(UI_Controller::CurrenOpenDe.empty());
    // The stack empties at once on closing, but the dialog and click flags are checked only after
    // this delay.
    wait(0.35);
    EXPECT_FALSE(UI_Controller::IsDialogeActive);
    EXPECT_TRUE(AppController::IsClickSeriveOn);
    // A shot that lands shows that the board takes presses again, beyond what the flags say.
    shoot(2);
    wait(1);
    EXPECT_EQ(number_at(2, 7), 2);
}

// 7 / 2 gives 3 cash, and the odd trophy is used up too: the count goes to 0, not 1.
TEST_F(Store, RedeemingSevenTrophiesGivesThreeCash) {
    set("AllTrophiesInGame", 7);
    start_and_settle();
    open_store();
    click("RedeemButton");
    EXPECT_EQ(stored("CashValue"), 3);
    EXPECT_EQ(stored("AllTrophiesInGame"), 0);
    EXPECT_EQ(gm().AllTrophiesInGame, 0);
    EXPECT_EQ(text(gm().RedeemTrophiesCountText), "x0");
    EXPECT_EQ(text(gm().RedeemCashConvertedText), "0");
    EXPECT_EQ(text(gm().RedeemStoreCashTextValue), "3");
    EXPECT_EQ(text(gm().BestScoringText), "0");
    EXPECT_EQ(text(gm().CashValueText), "3");
    EXPECT_TRUE(active(gm().CashValueAnimObj));
    EXPECT_EQ(text(gm().CashValueAnimObj), "3");
    wait(1.1);
    EXPECT_FALSE(active(gm().CashValueAnimObj)) << "the counter hides at the end of its animation";

    sounds();
    click("RedeemButton");  // nothing left to redeem: only the click
    EXPECT_EQ(sounds(), std::vector<std::string>{"UIButtonClickSound"});
    EXPECT_EQ(stored("CashValue"), 3);
}

TEST_F(Store, HoldingPlusForASecondSelectsAboutElevenAndMinusStopsAtOne) {
    start_and_settle();
    open_store();
    hold("MagicPlusButton", 1.0);
    // One second ends right on a step boundary, so ten steps from 1 may come out one more or less.
    EXPECT_NEAR(magic_selection(), 11, 1);
    EXPECT_EQ(magic_price(), 50 * magic_selection());
    EXPECT_EQ(gm().MagicCounterValue, magic_selection());
    const int after_release = magic_selection();
    wait(0.5);
    EXPECT_EQ(magic_selection(), after_release) << "the release stops the stepper";

    // Two seconds are about twenty steps, far more than the ten or so needed to get back to 1, so
    // the lower limit is reached while still holding.
    hold("MagicMinusButton", 2.0);
    EXPECT_EQ(magic_selection(), 1);
    EXPECT_EQ(magic_price(), 50);

    // A tap shorter than a step changes nothing.
    press_button("UndoPlusButton");
    // Three frames are 0.05 s, half a step.
    frames(3);
    release_button("UndoPlusButton");
    wait(0.3);
    EXPECT_EQ(text(gm().RedeemStoreUndoSetShowText), "1");
    EXPECT_EQ(text(gm().RedeemStoreUndoCurrencyText), "100");
    hold("UndoPlusButton", 0.35);
    EXPECT_EQ(text(gm().RedeemStoreUndoSetShowText), "4");
    EXPECT_EQ(text(gm().RedeemStoreUndoCurrencyText), "400");
}

TEST_F(Store, BuyingWithTooLittleCashBuysNothingAndEnoughCashBuysTheSelection) {
    set("CashValue", 120);
    set("UndoUseValue", 0);
    start_and_settle();
    open_store();
    // One step takes the selection from 1 to 2, priced 200, which is more than the 120 in cash.
    hold("UndoPlusButton", 0.15);
    ASSERT_EQ(text(gm().RedeemStoreUndoCurrencyText), "200");
    sounds();
    click("BuyUndoButton");
    const auto refused = sounds();
    EXPECT_NE(std::find(refused.begin(), refused.end(), "InapDBSound"), refused.end());
    EXPECT_EQ(stored("CashValue"), 120);
    EXPECT_EQ(stored("UndoUseValue"), 0);

    // One step back gives a price of 100, leaving 120 - 100 = 20 after the purchase.
    hold("UndoMinusButton", 0.15);
    ASSERT_EQ(text(gm().RedeemStoreUndoCurrencyText), "100");
    click("BuyUndoButton");
    EXPECT_EQ(stored("CashValue"), 20);
    EXPECT_EQ(stored("UndoUseValue"), 1);
    EXPECT_EQ(text(gm().UndoUsevalueText), "1");
    EXPECT_EQ(text(gm().RedeemUndoPrice), "1");
    EXPECT_EQ(text(gm().RedeemStoreCashTextValue), "20");
    EXPECT_EQ(text(gm().CashValueText), "20");
    EXPECT_EQ(text(gm().RedeemStoreUndoSetShowText), "1") << "the selection stays for the next buy";
}

TEST_F(Store, BuyingThreeMagicChargesWithOneOwnedShowsFourEverywhere) {
    set("CashValue", 1000);
    set("MagicUseValue", 1);
    start_and_settle();
    open_store();
    // Two steps select 3. The price is 3 * 50 = 150, so 1000 becomes 850, and the charges go from
    // 1 to 1 + 3 = 4.
    hold("MagicPlusButton", 0.25);
    ASSERT_EQ(magic_selection(), 3);
    click("BuyMagicButton");
    EXPECT_EQ(stored("MagicUseValue"), 4);
    EXPECT_EQ(text(gm().MagicStickUseValueText), "4");
    EXPECT_EQ(text(gm().RedeemMagicPrice), "4");
    EXPECT_TRUE(active(gm().MagicAnimTextObj));
    EXPECT_EQ(text(gm().MagicAnimTextObj), "4");
    EXPECT_EQ(stored("CashValue"), 850);
}

TEST_F(Store, NumbersStopAtTheLargestInt) {
    set("AllTrophiesInGame", INT_MAX);
    set("CashValue", INT_MAX - 1);
    set("MagicUseValue", INT_MAX - 1);
    start_and_settle();
    open_store();
    EXPECT_EQ(text(gm().RedeemCashConvertedText), "1073741823");
    click("RedeemButton");
    // Adding 1073741823 to INT_MAX - 1 would overflow; the sum is held at INT_MAX instead.
    EXPECT_EQ(stored("CashValue"), INT_MAX);
    click("BuyMagicButton");
    EXPECT_EQ(stored("MagicUseValue"), INT_MAX);
    EXPECT_EQ(stored("CashValue"), INT_MAX - 50);

    // The selection stops where its price would pass the largest int.
    gm().MagicCounterValue = INT_MAX / 50;
    // The selection and its price are separate fields and must be set together. INT_MAX / 50 is
    // 42949672, priced 2147483600; one more would cost 2147483650, just past INT_MAX.
    gm().MagicBuyCahValue = INT_MAX / 50 * 50;
    hold("MagicPlusButton", 0.35);
    EXPECT_EQ(gm().MagicCounterValue, INT_MAX / 50);
    // The fields were set without touching the text, so this also shows that a refused step still
    // rewrites the price text.
    EXPECT_EQ(magic_price(), INT_MAX / 50 * 50);

    // A price text that is no int is refused like a price the cash cannot pay.
    platform::set_text(gm().RedeemStoreUndoCurrencyText, "99999999999");
    const int undo_before = stored("UndoUseValue");
    sounds();
    // The selection is still 1, which the cash could pay for; the refusal comes from the price
    // being read from the text.
    click("BuyUndoButton");
    EXPECT_TRUE(played("InapDBSound"));
    EXPECT_EQ(stored("UndoUseValue"), undo_before);
    EXPECT_EQ(stored("CashValue"), INT_MAX - 50);
}

TEST_F(Store, TheVideoButtonAsksTheServiceForARewardedVideo) {
    start_and_settle();
    open_store();
    EXPECT_FALSE(engine().ads().has_rewarded());
    sounds();
    click("WatchVideoButton");
    EXPECT_TRUE(played("UIButtonClickSound"));
    EXPECT_TRUE(engine().ads().has_rewarded()) << "with none held, the request starts a load";
    const int cash = stored("CashValue");
    // has_rewarded() is already true while the video loads, so the test waits out the load time
    // before the click that shows it.
    wait(platform::AdService::kLoadSeconds + 0.1);
    click("WatchVideoButton");
    EXPECT_EQ(engine().ads().counts().rewarded_shown, 1);
    EXPECT_EQ(stored("CashValue"), cash) << "the store grants nothing for a video";
}

TEST_F(Store, TheCashRefreshShowsTheStoredCashEverywhere) {
    set("CashValue", 77);
    start_and_settle();
    // Called with the store never opened: the store's cash text must be updated even while its
    // dialog is closed.
    gm().CashAdValueAnimationShowFun();
    EXPECT_EQ(text(gm().CashValueText), "77");
    EXPECT_EQ(text(gm().RedeemStoreCashTextValue), "77");
    EXPECT_EQ(text(gm().CashValueAnimObj), "77");
    EXPECT_TRUE(active(gm().CashValueAnimObj));
}
