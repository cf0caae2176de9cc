// GameManager's redeem store: trophies to cash, cash to undo and magic-stick charges, the
// press-and-hold selection steppers, the rewarded-video button, and opening and closing the
// store through the dialog stack.
#include <climits>

#include "board/game_manager.h"
#include "game_state/dialog_stack.h"
#include "game_state/player_numbers.h"
#include "game_state/sound_cues.h"
#include "game_state/store_keys.h"
#include "game_state/switches.h"
#include "platform/ads.h"

using platform::engine;
using platform::method;
using platform::set_active;
using platform::set_text;
using platform::text_of;
namespace pn = player_numbers;

using G = GameManager;

// A selection row of the store: what its press-and-hold stepper changes and shows.
struct GameManager::SelectionRow {
    bool G::*held;  // its plus or minus button is held down
    int G::*count;  // charges selected
    int G::*price;  // their price
    int unit;       // the price of one charge
    NodeRef G::*price_text;
    NodeRef G::*count_text;
};

namespace {

constexpr int kMagicUnitPrice = 50;
constexpr int kUndoUnitPrice = 100;

std::string str(int v) { return std::to_string(v); }

// Activates an animated counter; one that is still showing starts its animation again.
void replay_counter(platform::NodeRef node) {
    set_active(node, false);
    set_active(node, true);
}

// One step of a selection row: plus stops where the price would pass the largest int,
// minus stops at one charge.
void step_selection(int& count, int& price, int unit, bool plus) {
    if (plus) {
        if (price > INT_MAX - unit) return;
        count += 1;
        price += unit;
    } else if (count > 1) {
        count -= 1;
        price -= unit;
    }
}

constexpr G::SelectionRow kMagicRow{
    &G::IsPointerDown, &G::MagicCounterValue,           &G::MagicBuyCahValue,
    kMagicUnitPrice,   &G::RedeemStoreMgicCurrencyText, &G::RedeemStoreMagicSetShowText};
constexpr G::SelectionRow kUndoRow{
    &G::IsUndoPointerDown,           &G::UndoCounterValue,          &G::UndoBuyCashValue, kUndoUnitPrice,
    &G::RedeemStoreUndoCurrencyText, &G::RedeemStoreUndoSetShowText};

}  // namespace

std::string redeem_count_text(int trophies) {
    // Appended rather than `"x" + str(...)`, on which GCC 12 at -O2 warns a false -Wrestrict.
    return std::string("x").append(str(trophies));
}

void GameManager::ShowRedeemDBValue() {
    set_text(RedeemTrophiesCountText, redeem_count_text(pn::stored(store_keys::kTrophies)));
    set_text(RedeemUndoPrice, str(pn::stored(store_keys::kUndoCharges)));
    set_text(RedeemMagicPrice, str(pn::stored(store_keys::kMagicCharges)));
    set_text(RedeemStoreCashTextValue, str(pn::stored(store_keys::kCash)));
    // Half the balance, computed without the product that could overflow.
    set_text(RedeemCashConvertedText, str(pn::stored(store_keys::kTrophies) / 2));
    set_text(RedeemStoreMgicCurrencyText, str(MagicBuyCahValue));
    set_text(RedeemStoreUndoCurrencyText, str(UndoBuyCashValue));
    set_text(RedeemStoreUndoSetShowText, str(UndoCounterValue));
}

void GameManager::RedeemBcurrentBestScore() {
    if (SoundCues* m = SoundObj_Script.get()) m->ClickSoundFun();
    const int trophies = pn::stored(store_keys::kTrophies);
    if (trophies <= 0) return;
    pn::store(store_keys::kCash, pn::add(pn::stored(store_keys::kCash), trophies / 2));
    pn::store(store_keys::kTrophies, 0);
    AllTrophiesInGame = 0;
    set_text(RedeemCashConvertedText, "0");
    set_text(RedeemTrophiesCountText, redeem_count_text(pn::stored(store_keys::kTrophies)));
    set_text(RedeemStoreCashTextValue, str(pn::stored(store_keys::kCash)));
    set_text(BestScoringText, str(pn::stored(store_keys::kTrophies)));
    set_text(CashValueText, str(pn::stored(store_keys::kCash)));
    set_text(CashValueAnimObj, text_of(RedeemStoreCashTextValue));
    replay_counter(CashValueAnimObj);
    FlushStore();
}

// ---- press-and-hold steppers ----

void GameManager::IncreaseMagicValueOnpointerDown() {
    IsPointerDown = true;
    start_sequence(MagicPointerDownIncrement());
}

void GameManager::DecreaseMagicValueOnPointerDown() {
    IsPointerDown = true;
    start_sequence(MagicPointerDownDecrement());
}

void GameManager::StopPointerDownSerice() { IsPointerDown = false; }

// While the row's button is held: one step every 0.1 s, shown at once. A member: clang 14
// cannot assemble a free coroutine with both sanitizers and the fuzzer's coverage on.
platform::Task GameManager::StepWhileHeld(SelectionRow row, bool plus) {
    co_await platform::wait_seconds(0.1);
    if (!(this->*row.held)) co_return;
    step_selection(this->*row.count, this->*row.price, row.unit, plus);
    set_text(this->*row.price_text, str(this->*row.price));
    set_text(this->*row.count_text, str(this->*row.count));
    start_sequence(StepWhileHeld(row, plus));
}

platform::Task GameManager::MagicPointerDownIncrement() { return StepWhileHeld(kMagicRow, true); }
platform::Task GameManager::MagicPointerDownDecrement() { return StepWhileHeld(kMagicRow, false); }

void GameManager::IncreaseUndoValueOnpointerDown() {
    IsUndoPointerDown = true;
    start_sequence(UndoPointerDownIncrement());
}

void GameManager::DecreaseUndoValueOnPointerDown() {
    IsUndoPointerDown = true;
    start_sequence(UndoPointerDownDecrement());
}

void GameManager::StopUndoPointerDownSerice() { IsUndoPointerDown = false; }

platform::Task GameManager::UndoPointerDownIncrement() { return StepWhileHeld(kUndoRow, true); }
platform::Task GameManager::UndoPointerDownDecrement() { return StepWhileHeld(kUndoRow, false); }

// ---- buying ----

// Buys the row's selection when the cash pays its price; a price or quantity text that is
// not an int (or would overflow) is refused like a price the cash cannot pay.
bool GameManager::BuyToolCharges(const char* charges_key, NodeRef count_text, NodeRef owned_text, NodeRef anim_text,
                                 NodeRef price_text, NodeRef selection_text) {
    if (SoundCues* m = SoundObj_Script.get()) m->ClickSoundFun();
    std::optional<int> price = pn::parse_int(text_of(price_text));
    std::optional<int> quantity = pn::parse_int(text_of(selection_text));
    const int cash = pn::stored(store_keys::kCash);
    if (!price || !quantity || *price < 0 || *quantity < 0 || cash < *price) {
        if (SoundCues* m = SoundObj_Script.get()) m->InappDialogSound();
        return false;
    }
    const int charges = pn::add(pn::stored(charges_key), *quantity);
    pn::store(charges_key, charges);
    set_text(count_text, str(charges));
    set_text(owned_text, str(charges));
    set_text(anim_text, text_of(count_text));
    replay_counter(anim_text);
    pn::store(store_keys::kCash, cash - *price);
    set_text(RedeemStoreCashTextValue, str(pn::stored(store_keys::kCash)));
    set_text(CashValueText, str(pn::stored(store_keys::kCash)));
    FlushStore();  // what was bought is kept even if the process dies now (at rest; in a move, at its rest)
    return true;
}

void GameManager::BuyMagicValue() {
    BuyToolCharges(store_keys::kMagicCharges, MagicStickUseValueText, RedeemMagicPrice, MagicAnimTextObj,
                   RedeemStoreMgicCurrencyText, RedeemStoreMagicSetShowText);
}

void GameManager::BuyUndoValue() {
    BuyToolCharges(store_keys::kUndoCharges, UndoUsevalueText, RedeemUndoPrice, UndoAnimTextObj,
                   RedeemStoreUndoCurrencyText, RedeemStoreUndoSetShowText);
}

void GameManager::BuyUndoValue_WRT_UseCash() { BuyUndoValue(); }

void GameManager::WatcheVedioAdsFun() {
    if (SoundCues* m = SoundObj_Script.get()) m->ClickSoundFun();
    engine().ads().show_rewarded();
}

void GameManager::CashAdValueAnimationShowFun() {
    const std::string cash = str(pn::stored(store_keys::kCash));
    set_text(CashValueText, cash);
    set_text(RedeemStoreCashTextValue, cash);
    set_text(CashValueAnimObj, cash);
    replay_counter(CashValueAnimObj);
}

// ---- opening and closing the store ----

void GameManager::OpenRedeemStoreFun() {
    if (SoundCues* m = SoundObj_Script.get()) m->RedeemDialogSound();
    ShowRedeemDBValue();
    AppController::IsClickSeriveOn = false;
    // Already open: refresh only, so the stack never holds the store twice.
    if (platform::active_in_hierarchy(RedeemStoreDB)) return;
    set_active(RedeemStoreDB, true);
    DialogStack::PushOpenDialog(RedeemStoreDB);
}

void GameManager::CloseRedeemStoreFun() { DialogStack::CloseDialog(RedeemStoreDB); }

const platform::MethodTable& GameManager::redeem_store_methods() {
    using platform::sequence;
    static const platform::MethodTable table{
        {"ShowRedeemDBValue", method<&G::ShowRedeemDBValue>()},
        {"RedeemBcurrentBestScore", method<&G::RedeemBcurrentBestScore>()},
        {"IncreaseMagicValueOnpointerDown", method<&G::IncreaseMagicValueOnpointerDown>()},
        {"DecreaseMagicValueOnPointerDown", method<&G::DecreaseMagicValueOnPointerDown>()},
        {"StopPointerDownSerice", method<&G::StopPointerDownSerice>()},
        {"MagicPointerDownIncrement", sequence<&G::MagicPointerDownIncrement>()},
        {"MagicPointerDownDecrement", sequence<&G::MagicPointerDownDecrement>()},
        {"IncreaseUndoValueOnpointerDown", method<&G::IncreaseUndoValueOnpointerDown>()},
        {"DecreaseUndoValueOnPointerDown", method<&G::DecreaseUndoValueOnPointerDown>()},
        {"StopUndoPointerDownSerice", method<&G::StopUndoPointerDownSerice>()},
        {"UndoPointerDownIncrement", sequence<&G::UndoPointerDownIncrement>()},
        {"UndoPointerDownDecrement", sequence<&G::UndoPointerDownDecrement>()},
        {"BuyMagicValue", method<&G::BuyMagicValue>()},
        {"BuyUndoValue", method<&G::BuyUndoValue>()},
        {"BuyUndoValue_WRT_UseCash", method<&G::BuyUndoValue_WRT_UseCash>()},
        {"WatcheVedioAdsFun", method<&G::WatcheVedioAdsFun>()},
        {"CashAdValueAnimationShowFun", method<&G::CashAdValueAnimationShowFun>()},
        {"OpenRedeemStoreFun", method<&G::OpenRedeemStoreFun>()},
        {"CloseRedeemStoreFun", method<&G::CloseRedeemStoreFun>()},
    };
    return table;
}
