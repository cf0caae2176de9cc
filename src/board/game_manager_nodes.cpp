// GameManager: the names of the nodes its fields bind. The play scene names each node after
// this table and the simulator's dump shows the nodes under the same names, so a name is
// written once.
#include <array>

#include "board/game_manager.h"

namespace {

using G = GameManager;

// The row order is the dump's order, so moving a row changes the dump. The array size is part of
// the type: a new row needs 18 raised, and a size larger than the rows given would leave trailing
// entries with a null name and a null field.
constexpr std::array<G::NamedNode, 18> kTextNodes{{
    {"gOverNewScoringText", &G::gOverNewScoringText},
    {"gOverBestScoringText", &G::gOverBestScoringText},
    {"greatjobDBDollorWinText", &G::greatjobDBDollorWinText},
    {"greatjobNextgoaltext", &G::greatjobNextgoaltext},
    {"RedeemTrophiesCountText", &G::RedeemTrophiesCountText},
    {"RedeemCashConvertedText", &G::RedeemCashConvertedText},
    {"RedeemStoreCashTextValue", &G::RedeemStoreCashTextValue},
    {"RedeemStoreMagicSetShowText", &G::RedeemStoreMagicSetShowText},
    {"RedeemStoreUndoSetShowText", &G::RedeemStoreUndoSetShowText},
    {"RedeemStoreMgicCurrencyText", &G::RedeemStoreMgicCurrencyText},
    {"RedeemStoreUndoCurrencyText", &G::RedeemStoreUndoCurrencyText},
    {"RedeemUndoPrice", &G::RedeemUndoPrice},
    {"RedeemMagicPrice", &G::RedeemMagicPrice},
    {"newScoringText", &G::newScoringText},
    {"BestScoringText", &G::BestScoringText},
    {"CashValueText", &G::CashValueText},
    {"MagicStickUseValueText", &G::MagicStickUseValueText},
    {"UndoUsevalueText", &G::UndoUsevalueText},
}};

// Holds nodes that are dialogs, pop-ups, counters or effects rather than text widgets. No field
// stands in both tables, so the search order in NodeName does not affect its answer.
constexpr std::array<G::NamedNode, 14> kShownNodes{{
    {"GameOverDialog", &G::GameOverDialog},
    {"GreatJobTargetShowDB", &G::GreatJobTargetShowDB},
    {"RedeemStoreDB", &G::RedeemStoreDB},
    {"MessagePopUp", &G::MessagePopUp},
    {"noUndopopUp", &G::noUndopopUp},
    {"NoVideoAvailbePopUp", &G::NoVideoAvailbePopUp},
    {"TutorialObj", &G::TutorialObj},
    {"UndoAnimTextObj", &G::UndoAnimTextObj},
    {"MagicAnimTextObj", &G::MagicAnimTextObj},
    {"CashValueAnimObj", &G::CashValueAnimObj},
    {"TooneSpanwEffect", &G::TooneSpanwEffect},
    {"MagicStick", &G::MagicStick},
    {"selectToonRingEffect", &G::selectToonRingEffect},
    {"SelectToonSmokeEffect", &G::SelectToonSmokeEffect},
}};

}  // namespace

// The span points into a constant array with static storage, so a caller may keep it for the whole
// run.
std::span<const GameManager::NamedNode> GameManager::TextNodes() { return kTextNodes; }

std::span<const GameManager::NamedNode> GameManager::ShownNodes() { return kShownNodes; }

// Compares pointers to members, not the nodes bound to them, so it needs no GameManager object and
// works before the scene has bound anything.
const char* GameManager::NodeName(NodeRef GameManager::*field) {
    for (std::span<const NamedNode> table : {TextNodes(), ShownNodes()})
        for (const NamedNode& n : table)
            if (n.field == field) return n.name;
    // A field in neither table, such as TempToonTileHolder, ends here, as does a null field
    // pointer. The result is an empty string rather than null, so it can be read as text without a
    // check.
    return "";
}
