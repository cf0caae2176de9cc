// GameManager's scores, goals and great-job award: trophies credited by merges, the first-run bonus,
// the milestone check, the great-job dialog and the counting of its cash award.
#include <algorithm>
#include <array>
#include <optional>

#include "board/game_manager.h"
#include "game_state/player_numbers.h"
#include "game_state/sound_cues.h"
#include "game_state/store_keys.h"
#include "game_state/switches.h"
#include "platform/prefs.h"
#include "scores/best_score.h"

using platform::engine;
using platform::set_active;
using platform::set_text;
using platform::text_of;
namespace pn = player_numbers;

namespace {

struct Milestone {
    int toon_id;
    int cash;
};
// Row r of the table is milestone row r (the picture in greatjobDBToonelist).
constexpr std::array<Milestone, 17> kMilestones{{
    {8, 5},
    {9, 15},
    {10, 30},
    {11, 60},
    {12, 80},
    {13, 100},
    {14, 100},
    {15, 150},
    {16, 150},
    {17, 200},
    {18, 200},
    {19, 250},
    {20, 250},
    {21, 275},
    {22, 275},
    {23, 350},
    {24, 400},
}};

// Goal text by index 1 to 16.
constexpr std::array<const char*, 16> kGoalTexts{
    "Next Goal 1024 Toon!",   "Next Goal 2048 Toon!",
    "Next Goal 4096 Toon!",   "Next Goal 8192 Toon!",
    "Next Goal 16.3K Toon!",  "Next Goal 32.7K Toon!",
    "Next Goal 65.5K Toon!",  "Next Goal 131.0K Toon!",
    "Next Goal 262.1K Toon!", "Next Goal 524.2K Toon!",
    "Next Goal 1.04M Toon!",  "Next Goal 2.09M Toon!",
    "Next Goal 4.19M Toon!",  "Next Goal 8.98M Toon!",
    "Next Goal 16.7M Toon!",  "Congratulations you have unlocked the maximum toon!",
};

// Searches by toon id, since ids start at 8 and rows at 0: toon 10 is found in row 2. An id
// outside the table gives nullopt, which the caller takes as no award.
std::optional<int> milestone_row(int toon_id) {
    for (size_t row = 0; row < kMilestones.size(); ++row)
        if (kMilestones[row].toon_id == toon_id) return static_cast<int>(row);
    return std::nullopt;
}

}  // namespace

void GameManager::NewTrophiesCalculating(int CurrentTrophy) {
    TotalInGameTrophy = pn::add(TotalInGameTrophy, CurrentTrophy);
    set_text(newScoringText, std::to_string(TotalInGameTrophy));
    AllTrophiesInGame = pn::add(AllTrophiesInGame, CurrentTrophy);
    set_text(BestScoringText, std::to_string(AllTrophiesInGame));
    pn::store(store_keys::kTrophies, AllTrophiesInGame);
    // Credits come in a chain: they reach the disk with the board that holds their result,
    // at the chain's rest (a process killed before then replays the shot, credited once).
    best_score::keep(TotalInGameTrophy);
    FlushStore();
}

void GameManager::showPrefabsValue() {
    auto& prefs = engine().prefs();
    if (prefs.get_int(store_keys::kFirstRunGiven) == 0) {
        // First play scene of this installation: the tutorial and one charge of each tool.
        set_active(TutorialObj, true);
        pn::store(store_keys::kUndoCharges, pn::add(pn::stored(store_keys::kUndoCharges), 1));
        pn::store(store_keys::kMagicCharges, pn::add(pn::stored(store_keys::kMagicCharges), 1));
        pn::store(store_keys::kFirstRunGiven, 1);
    }
    if (prefs.has(store_keys::kTrophies)) {
        AllTrophiesInGame = prefs.get_int(store_keys::kTrophies);
        set_text(BestScoringText, std::to_string(AllTrophiesInGame));
    }
    if (prefs.has(store_keys::kCash)) set_text(CashValueText, std::to_string(prefs.get_int(store_keys::kCash)));
}

// Waits a second, then opens the award dialog if the toon is a milestone that has not been awarded
// yet. Both tests come after the wait, and nothing suspends between them and the recording of the
// id, so two checks of the same toon that overlap in that second still open one dialog.
platform::Task GameManager::CheckGreatJob_AndClaimShowToDollar(int NewTooneNumber) {
    co_await platform::wait_seconds(1.0);
    std::optional<int> row = milestone_row(NewTooneNumber);
    if (!row) co_return;
    if (!CheckReadyToopenGreadJobDB(NewTooneNumber)) co_return;
    SetCashDollarValueFor_GreatJobDone(kMilestones[static_cast<size_t>(*row)].cash, *row, NewTooneNumber);
}

// True while the toon's id is absent from the list that SetCashDollarValueFor_GreatJobDone appends
// to.
bool GameManager::CheckReadyToopenGreadJobDB(int ToonNumber) const {
    return std::find(TemoAlreadyJobDoneId.begin(), TemoAlreadyJobDoneId.end(), ToonNumber) ==
           TemoAlreadyJobDoneId.end();
}

// (The toon id parameter is named apart from the undo stack TooneId.)
void GameManager::SetCashDollarValueFor_GreatJobDone(int cashValue, int TooneJobNo, int GoalTooneId) {
    // Goal texts count from 1 and rows from 0. Toon 10 is row 2, so it shows text 3, "Next Goal
    // 4096 Toon!".
    ShowNextGoalTextValue(TooneJobNo + 1);
    if (TooneJobNo >= 0 && static_cast<size_t>(TooneJobNo) < greatjobDBToonelist.size())
        if (platform::Node* img = GreatJobImageShowObj.get(); img && img->image)
            img->image->picture = greatjobDBToonelist[static_cast<size_t>(TooneJobNo)];
    // This text also carries the award to CashValue, which parses it back, so it must stay a plain
    // integer without a currency sign or separators.
    set_text(greatjobDBDollorWinText, std::to_string(cashValue));
    set_active(GreatJobTargetShowDB, true);
    AppController::IsClickSeriveOn = false;
    // The id is recorded when the dialog opens, not when the cash is claimed, so the same toon
    // cannot open it again in the meantime.
    TemoAlreadyJobDoneId.push_back(GoalTooneId);
}

void GameManager::ShowNextGoalTextValue(int index) {
    // The last milestone, row 16, asks for index 17. That is past the 16 texts, so the label keeps
    // what it shows.
    if (index < 1 || index > static_cast<int>(kGoalTexts.size())) return;
    set_text(greatjobNextgoaltext, kGoalTexts[static_cast<size_t>(index - 1)]);
}

void GameManager::ClaimCashValue() {
    if (SoundCues* m = SoundObj_Script.get()) m->ClickSoundFun();
    set_active(GreatJobTargetShowDB, false);
    // The whole award is the player's at the claim, stored in the claim's own flush (also in
    // a move's held rest); the counting only shows it, so a way out during it loses nothing.
    const int award = pn::parse_int(text_of(greatjobDBDollorWinText)).value_or(0);
    claimed_from_cash_ = pn::stored(store_keys::kCash);
    engine().prefs().set_int_kept(store_keys::kCash, pn::add(claimed_from_cash_, award));
    FlushStore();
    start_sequence(CashValue());
    invoke("DelayToOpenClickService", 0.2);
}

platform::Task GameManager::CashValue() {
    const int award = pn::parse_int(text_of(greatjobDBDollorWinText)).value_or(0);
    const int start_cash = claimed_from_cash_;
    // The step runs in 64 bits so that counting up to a large award cannot wrap.
    for (int64_t step = 5; step <= award; step += 5) {
        co_await platform::wait_seconds(0.02);
        set_text(CashValueText, std::to_string(pn::saturate(start_cash + step)));
    }
}

const platform::MethodTable& GameManager::scores_methods() {
    using G = GameManager;
    using platform::method;
    using platform::sequence;
    static const platform::MethodTable table{
        {"NewTrophiesCalculating", method<&G::NewTrophiesCalculating>()},
        {"CheckGreatJob_AndClaimShowToDollar", sequence<&G::CheckGreatJob_AndClaimShowToDollar>()},
        {"CheckReadyToopenGreadJobDB", method<&G::CheckReadyToopenGreadJobDB>()},
        {"ShowNextGoalTextValue", method<&G::ShowNextGoalTextValue>()},
        {"ClaimCashValue", method<&G::ClaimCashValue>()},
        {store_keys::kCash, sequence<&G::CashValue>()},
        {"showPrefabsValue", method<&G::showPrefabsValue>()},
    };
    return table;
}
