// Board set-up: the catalogue, the shape and neighbour wiring, the first frame.
#include "board_fixture.h"

#include <algorithm>
#include <set>

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/timers.h"
#include "shell/scene_flow.h"

namespace board_test {
namespace {

using BoardSetUp = PlayScene;

// Board size for one run of the wiring test. Rows count the tiles of a column, where child 0 is
// the bottom tile and child rows - 1 the top one.
struct Shape {
    int columns, rows;
};

class Wiring : public PlayScene, public ::testing::WithParamInterface<Shape> {};

// Every tile's four neighbours, against the rule stated by position.
TEST_P(Wiring, NeighboursAreTheAdjacentTilesAndNoneAtTheEdges) {
    const Shape shape = GetParam();
    // Builds a board of the case's size in place of the fixture's own, so columns and tiles may
    // only be looked up after this call.
    load(shape.columns, shape.rows);
    // A fatal check, as is the one on the child count below: the loops index by the expected
    // shape, and a smaller board would send them past its end.
    ASSERT_EQ(static_cast<int>(gm().GridAll_Colunmlist.size()), shape.columns);
    for (int c = 0; c < shape.columns; ++c) {
        ASSERT_EQ(column(c).child_count(), shape.rows);
        for (int j = 0; j < shape.rows; ++j) {
            SCOPED_TRACE("column " + std::to_string(c) + " tile " + std::to_string(j));
            const GridTiles& t = grid(c, j);
            // The expected neighbour comes from position alone, and an edge expects an empty
            // reference. On the 5x8 board, tile 0 of column 0 has no left or bottom neighbour, its
            // right is tile 0 of column 1 and its up is tile 1 of column 0.
            EXPECT_EQ(t.leftNeighbour, c > 0 ? tile(c - 1, j) : NodeRef{});
            EXPECT_EQ(t.rightNeighbour, c + 1 < shape.columns ? tile(c + 1, j) : NodeRef{});
            EXPECT_EQ(t.upNeighbour, j + 1 < shape.rows ? tile(c, j + 1) : NodeRef{});
            EXPECT_EQ(t.bottomNeighbour, j > 0 ? tile(c, j - 1) : NodeRef{});
        }
    }
}

// Beside the 5x8 board stand the degenerate shapes: 1x1 has no neighbours at all, 1x3 only
// vertical ones, 3x1 only horizontal ones, and 2x2 puts every tile in a corner.
INSTANTIATE_TEST_SUITE_P(Shapes, Wiring,
                         ::testing::Values(Shape{5, 8}, Shape{1, 1}, Shape{1, 3}, Shape{3, 1}, Shape{2, 2}),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                             return std::to_string(shape.param.columns) + "x" + std::to_string(shape.param.rows);
                         });

TEST_F(BoardSetUp, TilesAreNamedByColumnAndRowAndListedTopRowFirst) {
    const auto& all = gm().GridAllTilesList;
    // 5 columns of 8 tiles. The list runs left to right within a row and from row 7 down to row 0,
    // so column c, row r sits at (7 - r) * 5 + c: column 4, row 0 gives 7 * 5 + 4 = 39.
    ASSERT_EQ(all.size(), 40u);
    EXPECT_EQ(all[0]->name, "GridTile_c0_r7");
    EXPECT_EQ(all[4]->name, "GridTile_c4_r7");
    EXPECT_EQ(all[5]->name, "GridTile_c0_r6");
    EXPECT_EQ(all[39]->name, "GridTile_c4_r0");
    EXPECT_EQ(tile(3, 2)->name, "GridTile_c3_r2");
    // The undo records join tile names with a comma after each name, so a comma inside a name
    // would read back as two tiles.
    for (NodeRef t : all) EXPECT_EQ(t->name.find(','), std::string::npos);
}

TEST_F(BoardSetUp, TemplateIdIsItsCataloguePositionAndCopiesCarryIdAndNumber) {
    const auto& catalogue = gm().ToonCharterTileslist;
    ASSERT_EQ(catalogue.size(), 24u);
    // Numbers double from 2, so the template at position i carries 2 to the power i + 1: position
    // 0 is 2, position 2 is 8 and the last, 23, is 16777216.
    long long number = 2;
    for (size_t i = 0; i < catalogue.size(); ++i, number *= 2) {
        EXPECT_EQ(catalogue[i]->name, std::to_string(number));
        EXPECT_EQ(toon_of(catalogue[i])->ToonTileId, static_cast<int>(i));
        EXPECT_EQ(gm().GetTooneSprite(static_cast<int>(i)), "toon/" + std::to_string(i));
    }
    NodeRef copy = create_toon(gm(), 2, tile(0, 7));
    EXPECT_EQ(copy->name, "8");
    EXPECT_EQ(toon_of(copy)->ToonTileId, 2);
    EXPECT_EQ(toon_of(copy)->ToonTile_Number, 8);
    EXPECT_EQ(copy->local_position(), (platform::Vec3{0, 0, 0}));
    ASSERT_TRUE(copy->collider.has_value());
    EXPECT_FALSE(copy->collider->enabled);            // a toon is made with its collider off
    // Valid ids are 0 to 23, so 24 is the first one outside the catalogue and the returned
    // reference is empty.
    EXPECT_FALSE(create_toon(gm(), 24, tile(0, 6)));  // past the catalogue: nothing
}

// These switches are static and outlive a scene. Each is set to the opposite of its expected value
// before the load, so a check can pass only if the set-up really wrote it.
TEST_F(BoardSetUp, FirstFrameOpensShotsAndClearsEveryStuckSwitch) {
    // Left over from a scene that was left in a chain, in magic mode, after a game over.
    AppController::IsClickSeriveOn = false;
    AppController::IsGameOverFound = true;
    AppController::IsFatchingStop = true;
    AppController::IsMagicSericeOn = true;
    AppController::IsTooneDestoryServiceOn = true;
    AppController::chartBoostMainMenu = false;
    UI_Controller::isFromeGamePlay = false;
    load();
    EXPECT_TRUE(AppController::chartBoostMainMenu);  // at creation
    EXPECT_TRUE(UI_Controller::isFromeGamePlay);
    // The two switches checked above are set by the load itself; the ones below are checked only
    // after the first frame has run.
    run.step();
    EXPECT_TRUE(AppController::IsClickSeriveOn);
    EXPECT_FALSE(AppController::IsGameOverFound);
    EXPECT_FALSE(AppController::IsFatchingStop);
    EXPECT_FALSE(AppController::IsMagicSericeOn);
    EXPECT_FALSE(AppController::IsTooneDestoryServiceOn);
    EXPECT_EQ(gm().GameStartValue, 0);
    EXPECT_EQ(platform::text_of(gm().RedeemTrophiesCountText), "x0");
}

// The counts are stored before the first step, and the texts are read after it. Three different
// values reveal a text wired to the wrong key, and only the trophy count carries the x prefix.
TEST_F(BoardSetUp, ChargeTextsShowTheStoredCounts) {
    engine().prefs().set_int("MessagePopUp", 1);  // no first-run bonus
    engine().prefs().set_int("MagicUseValue", 7);
    engine().prefs().set_int("UndoUseValue", 3);
    engine().prefs().set_int("RedeemTrophiesCount", 12);
    run.step();
    EXPECT_EQ(platform::text_of(gm().MagicStickUseValueText), "7");
    EXPECT_EQ(platform::text_of(gm().UndoUsevalueText), "3");
    EXPECT_EQ(platform::text_of(gm().RedeemTrophiesCountText), "x12");
}

TEST_F(BoardSetUp, EveryOperationIsPublishedByName) {
    // Delayed calls find their operation by this string at run time, so renaming one still
    // compiles and only a lookup like this shows the break. The spellings must match the published
    // ones exactly.
    const char* names[] = {
        "InitToonTile",
        "DelayToOffSpwnToonEffect",
        "DelayToShowGameOverDB",
        "DelayToOpenClickService",
        "ShowGamOverDialoge",
        "AgainCheckToMergedTooneAfterShifUp",
        "AgainCheckToMergedToone_ShiftUp",
        "ColumClickSeriveOnOFf",
        "CheckGamOver",
        "ApplyEffectAnd_Destory",
        "DelayMagicStickFalse",
        "DelayInUndoBool",
        "DelayToFalseToPopUp",
        "SaveGamePlayValue",
        "GotoHomeBtn",
        "UnodButtonFun",
        "ApplyMagicTools",
        "ClaimCashValue",
        "CashValue",
        "showPrefabsValue",
        "BuyMagicValue",
        "OpenRedeemStoreFun",
    };
    // A non-fatal check with the name attached, so one run reports every missing operation.
    for (const char* name : names) EXPECT_TRUE(gm().methods().count(name)) << name;
    const char* toon[] = {"SelfDestory", "MakeSelfAsChildToUpTile", "SetSelf_ScaleZeroToOne"};
    for (const char* name : toon) EXPECT_TRUE(toon_of(gm().ToonCharterTileslist[0])->methods().count(name)) << name;
    const char* column_names[] = {"MoveToonToDestinationTile", "DelayInNewPawnToone_InTooneHolder"};
    for (const char* name : column_names) EXPECT_TRUE(shooter(0).methods().count(name)) << name;
}

// The merged table keeps one entry per name. If two parts of 3 and 2 methods shared a name, it
// would hold 4 while the sum is 5, so equal sizes prove that no name hides another.
TEST_F(BoardSetUp, TheMergedTableHoldsEverySubsystemsMethodsOnce) {
    using G = GameManager;
    size_t published = 0;
    for (const platform::MethodTable* part :
         {&G::board_methods(), &G::saved_board_methods(), &G::undo_methods(), &G::magic_stick_methods(),
          &G::scores_methods(), &G::redeem_store_methods()}) {
        EXPECT_FALSE(part->empty());
        published += part->size();
        for (const auto& [name, fn] : *part) EXPECT_TRUE(gm().methods().count(name)) << name;
    }
    EXPECT_EQ(gm().methods().size(), published) << "a name published by two subsystems";
}

// The play scene names every node of the name tables as the tables do (the dump shows them
// under these names), and no field or name is listed twice.
TEST_F(BoardSetUp, NamedNodesCarryTheirTablesNames) {
    std::set<std::string> names;
    std::vector<NodeRef GameManager::*> fields;  // member pointers have no order: a list
    for (auto table : {GameManager::TextNodes(), GameManager::ShownNodes()}) {
        for (const GameManager::NamedNode& n : table) {
            SCOPED_TRACE(n.name);
            // The insert reports false for a name already seen, in the same table or in the other
            // one, since the set spans both.
            EXPECT_TRUE(names.insert(n.name).second);
            EXPECT_EQ(std::count(fields.begin(), fields.end(), n.field), 0);
            fields.push_back(n.field);
            // Fatal, because the next line dereferences the node.
            ASSERT_TRUE((gm().*n.field).alive());
            EXPECT_EQ((gm().*n.field)->name, n.name);
            EXPECT_STREQ(GameManager::NodeName(n.field), n.name);
        }
    }
    for (const GameManager::NamedNode& n : GameManager::TextNodes()) EXPECT_TRUE((gm().*n.field)->text) << n.name;
    // A field outside both tables yields an empty string rather than a null pointer.
    EXPECT_STREQ(GameManager::NodeName(&GameManager::TempToonTileHolder), "");  // in neither table
}

TEST_F(BoardSetUp, DelayedCallsAndSequencesReachTheirOperationsByName) {
    // The first frame opens shots by itself, so it has to pass before the switch is closed;
    // otherwise the switch could turn true without the delayed call.
    run.step();
    AppController::IsClickSeriveOn = false;
    gm().invoke("DelayToOpenClickService", 0.1);
    // Slightly longer than the 0.1 s delay, so the call has come due despite the frame steps.
    run.run_seconds(0.12);
    EXPECT_TRUE(AppController::IsClickSeriveOn);
    // A timed sequence called by name is started, not dropped.
    const int before = engine().timers().running_sequences();
    // The result tells that the name was found, the count that a sequence is now running. No frame
    // passes between the two counts, so the one extra sequence comes from this call.
    EXPECT_TRUE(gm().call("CheckGamOver", platform::Arg{holder()}));
    EXPECT_EQ(engine().timers().running_sequences(), before + 1);
}

}  // namespace
}  // namespace board_test
