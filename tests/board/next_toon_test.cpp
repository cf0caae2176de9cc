// The next toon: the spawning rule and the holder toon.
#include <set>

#include "board_fixture.h"
#include "platform/engine.h"

namespace board_test {
namespace {

using NextToon = PlayScene;

struct SpawnCase {
    const char* name;
    std::vector<int> low_numbers;  // toons put on the board, one per tile
    std::set<int> expected;        // every id the rule may give, each seen over many draws
};

class SpawningRule : public PlayScene, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(SpawningRule, DrawsFromTheCountOfDistinctLowKindsOnTheBoard) {
    const SpawnCase& c = GetParam();
    for (size_t i = 0; i < c.low_numbers.size(); ++i) put(gm().GridAllTilesList[i * 3], c.low_numbers[i]);
    gm().GameStartValue = 1;  // past the first draw
    std::set<int> seen;
    for (int draw = 0; draw < 3000; ++draw) seen.insert(gm().GetNextTooneNumber_WithSpawingProbilityFun());
    EXPECT_EQ(seen, c.expected);
}

std::set<int> ids_below(int n) {
    std::set<int> s;
    for (int i = 0; i < n; ++i) s.insert(i);
    return s;
}

INSTANTIATE_TEST_SUITE_P(Boards, SpawningRule,
                         ::testing::Values(SpawnCase{"EmptyBoard", {}, ids_below(19)},
                                           SpawnCase{"OnlyHighToons", {256, 512, 4096, 16777216}, ids_below(19)},
                                           SpawnCase{"ThreeTwos", {2, 2, 2}, {0}},
                                           SpawnCase{"OnlyThirtyTwos", {32, 32, 1024}, {0}},
                                           SpawnCase{"TwoEightSixtyFour", {2, 8, 64, 512}, {0, 1, 2}},
                                           SpawnCase{"SevenLowKinds", {2, 4, 8, 16, 32, 64, 128, 256}, ids_below(7)}),
                         [](const ::testing::TestParamInfo<SpawnCase>& board) {
                             return std::string(board.param.name);
                         });

TEST_F(NextToon, FirstDrawOfTheSceneIsTheSmallestWhateverTheBoard) {
    for (int c = 0; c < 5; ++c) place(c, 7, 64);
    EXPECT_EQ(gm().GameStartValue, 0);
    EXPECT_EQ(gm().GetNextTooneNumber_WithSpawingProbilityFun(), 0);
    EXPECT_EQ(gm().GameStartValue, 1);
    EXPECT_EQ(gm().GetNextTooneNumber_WithSpawingProbilityFun(), 0);  // one low kind (64): id 0 again
}

TEST_F(NextToon, OnlyTheFirstChildOfATileCounts) {
    NodeRef t = gm().GridAllTilesList[0];
    place(0, 7, 2);
    create_toon(gm(), id_of(8), t);  // a second child, ignored
    place(1, 7, 256);
    gm().GameStartValue = 1;
    for (int draw = 0; draw < 200; ++draw) ASSERT_EQ(gm().GetNextTooneNumber_WithSpawingProbilityFun(), 0);
}

TEST_F(NextToon, HolderToonGrowsFromZeroOverAboutHalfASecond) {
    // Frame 1 requests the toon; 0.2 s later is frame 13.
    run.run_frames(12);
    EXPECT_TRUE(holder_numbers().empty());
    run.step();
    ASSERT_EQ(holder_numbers(), std::vector<int>{2});
    Node& toon = *holder()->child(0).get();
    EXPECT_EQ(toon.name, "2");
    EXPECT_FALSE(toon.collider->enabled);  // not a magic-stick target
    EXPECT_LT(toon.local_scale().x, 0.2f);
    EXPECT_TRUE(platform::active_in_hierarchy(gm().TooneSpanwEffect));
    run.run_frames(26);  // 0.433 s
    EXPECT_LT(toon.local_scale().x, 1);
    run.step();  // 0.45 s
    EXPECT_FLOAT_EQ(toon.local_scale().x, 1);
    EXPECT_FLOAT_EQ(toon.local_scale().y, 1);
    run.run_frames(120 - 28);  // 2 s after the creation less one frame
    EXPECT_TRUE(platform::active_in_hierarchy(gm().TooneSpanwEffect));
    run.step();
    EXPECT_FALSE(platform::active_in_hierarchy(gm().TooneSpanwEffect));
}

TEST_F(NextToon, TheHolderKeepsOneWaitingToon) {
    start();
    ASSERT_EQ(holder_numbers().size(), 1u);
    gm().InitToonFun();
    gm().InitToonFun();
    run.run_seconds(0.5);
    EXPECT_EQ(holder_numbers().size(), 1u);
    // With the holder emptied, one request gives one toon again.
    engine().remove(holder()->child(0));
    run.step();
    gm().InitToonFun();
    run.run_seconds(0.25);
    EXPECT_EQ(holder_numbers().size(), 1u);
}

}  // namespace
}  // namespace board_test
