// The board's rules (board/rules.h) on boards set up by hand: where a shot lands, the equal
// neighbours a toon meets, the merge result and the shift-up run.
#include <string>
#include <vector>

#include "board/rules.h"
#include "board_fixture.h"

namespace board_test {
namespace {

class Rules : public PlayScene {
protected:
    void SetUp() override {
        PlayScene::SetUp();
        start();
    }
};

struct LandingCase {
    const char* name;
    const char* column;  // column 0, top to bottom
    int toon;            // the shot toon's number; 0: no toon
    int index;           // -1: the column takes no shot
    bool onto_toon;
};

class Landing : public Rules, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(Landing, HighestEmptyTileElseOntoAnEqualBottomToon) {
    const LandingCase& c = GetParam();
    fill(0, c.column);
    const rules::Landing land = rules::landing(column(0), c.toon);
    EXPECT_EQ(land.index, c.index);
    EXPECT_EQ(land.onto_toon, c.onto_toon);
    EXPECT_EQ(land.tile, c.index >= 0 ? tile(0, c.index) : NodeRef{});
    EXPECT_EQ(rules::takes_toon(column(0), c.toon), c.index >= 0);
}

INSTANTIATE_TEST_SUITE_P(Columns, Landing,
                         ::testing::Values(LandingCase{"Empty", ". . . . . . . .", 2, 7, false},
                                           LandingCase{"UnderTheLowestToon", "8 4 . . . . . .", 2, 5, false},
                                           LandingCase{"HoleAboveAToon", ". 4 . . . . . .", 2, 7, false},
                                           LandingCase{"BottomLeft", "2 4 8 16 32 64 128 .", 4, 0, false},
                                           LandingCase{"FullOntoEqualBottom", "2 4 8 16 32 64 128 4", 4, 0, true},
                                           LandingCase{"FullUnequalBottom", "2 4 8 16 32 64 128 4", 8, -1, false},
                                           LandingCase{"FullAndNoToon", "2 4 8 16 32 64 128 4", 0, -1, false}),
                         [](const ::testing::TestParamInfo<LandingCase>& l) { return std::string(l.param.name); });

// The column's destination is the landing rule's tile and moves nothing: the guide line
// follows a press, not a look at where a shot would land.
TEST_F(Rules, TheColumnsDestinationIsTheLandingAndLeavesTheGuideLineAlone) {
    fill(1, "8 4 . . . . . .");
    hold(2);
    Node& line = *shooter(1).ShootingToturialLineObj.get();
    line.set_local_scale({line.local_scale().x, 0.42f, line.local_scale().z});
    const platform::Vec3 at = line.world_position();
    EXPECT_EQ(shooter(1).GetDestinationTile(), tile(1, 5));
    EXPECT_EQ(shooter(1).GetDestinationTile(), rules::landing(column(1), holder()->child(0)).tile);
    EXPECT_FLOAT_EQ(line.local_scale().y, 0.42f);
    EXPECT_EQ(line.world_position(), at);
    press(1);
    EXPECT_FLOAT_EQ(line.local_scale().y, ClickGridColum::guide_line_scale(5));
}

TEST_F(Rules, ToonsAreEqualByTheirNumberAndANodeThatIsNoToonEqualsNone) {
    const NodeRef a = place(0, 7, 8), b = place(1, 7, 8), c = place(2, 7, 16);
    EXPECT_TRUE(rules::equal_toons(a, b));
    EXPECT_FALSE(rules::equal_toons(a, c));
    EXPECT_FALSE(rules::equal_toons(a, tile(3, 7)));  // a tile, no toon
    EXPECT_FALSE(rules::equal_toons({}, {}));
    EXPECT_EQ(rules::tile_number(tile(0, 7)), 8);
    EXPECT_EQ(rules::tile_number(tile(3, 7)), 0);
}

TEST_F(Rules, AToonMeetsItsEqualsLeftRightAndAboveButNotBelow) {
    // Column 2, tile 5 is empty; a 4 landing there would meet the 4s beside and above it.
    place(1, 5, 4);
    place(3, 5, 4);
    place(2, 6, 4);
    place(2, 4, 4);  // below: no partner
    const std::vector<NodeRef> expected{tile(1, 5)->child(0), tile(3, 5)->child(0), tile(2, 6)->child(0)};
    EXPECT_EQ(rules::equal_neighbours(grid(2, 5), 4), expected);
    EXPECT_TRUE(rules::equal_neighbours(grid(2, 5), 8).empty());
    EXPECT_TRUE(rules::merge_partners(grid(2, 5)).empty());  // an empty tile makes no merge
    place(2, 5, 4);
    EXPECT_EQ(rules::merge_partners(grid(2, 5)), expected);
    EXPECT_EQ(rules::merged_toon_id(id_of(4), 3), id_of(32));  // one kind up per partner
}

// The run of a shift-up takes the tile under the hole and at most 11 toons below it: on a
// column of 14 tiles, the bottom toon of a run of 13 stays where it is.
TEST_F(Rules, AShiftUpRunStopsAfterElevenToonsBelowItsFirst) {
    load(1, 14);
    start();
    for (int j = 0; j < 13; ++j) place(0, j, 2 << (j % 4));
    const std::vector<NodeRef> moving = rules::shift_up_run(grid(0, 12));
    ASSERT_EQ(moving.size(), 12u);
    for (size_t i = 0; i < moving.size(); ++i) EXPECT_EQ(moving[i], tile(0, 12 - static_cast<int>(i)));

    const NodeRef bottom = tile(0, 0)->child(0);
    gm().ShifGridTooneToUpCellPos({});
    run.run_seconds(0.35);
    EXPECT_EQ(static_cast<int>(gm().MoveUpToonslist.size()), 12);
    EXPECT_EQ(tile(0, 0)->child(0), bottom);  // left behind
    EXPECT_EQ(at(0, 1), 0);
    EXPECT_EQ(at(0, 13), 2);
}

TEST_F(Rules, NoRunWithoutAHoleAboveOrAToonInTheTile) {
    fill(0, "2 4 . . . . . .");
    EXPECT_TRUE(rules::shift_up_run(grid(0, 7)).empty());  // the top tile has no tile above
    EXPECT_TRUE(rules::shift_up_run(grid(0, 6)).empty());  // the tile above is full
    EXPECT_TRUE(rules::shift_up_run(grid(0, 5)).empty());  // nothing to move
    fill(1, ". 4 8 . 16 . . .");
    EXPECT_EQ(rules::shift_up_run(grid(1, 6)), (std::vector<NodeRef>{tile(1, 6), tile(1, 5)}));  // a gap ends it
}

}  // namespace
}  // namespace board_test
