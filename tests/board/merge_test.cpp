// Merges: the search at the fetching tile, the partners' flights, the result toon, trophies,
// and a result past the catalogue.
#include "board_fixture.h"
#include "platform/engine.h"

namespace board_test {
namespace {

class Merge : public PlayScene {
protected:
    void SetUp() override {
        PlayScene::SetUp();
        start();
        sounds();
        AppController::IsClickSeriveOn = false;
    }
};

// The fetching tile is column 2, tile 4, holding a 4; its neighbours as given (0 = empty).
struct MergeCase {
    const char* name;
    int left, right, up, below;
    int partners;  // 0: no merge
    int result;    // the number made in the fetching tile
};

class MergeSearch : public Merge, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeSearch, EqualLeftRightAndUpNeighboursFlyInAndTheResultSkipsOneKindPerPartner) {
    const MergeCase& c = GetParam();
    place(2, 4, 4);
    const std::pair<int, int> spots[] = {{1, 4}, {3, 4}, {2, 5}, {2, 3}};
    const int numbers[] = {c.left, c.right, c.up, c.below};
    for (int i = 0; i < 4; ++i)
        if (numbers[i]) place(spots[i].first, spots[i].second, numbers[i]);
    std::vector<NodeRef> expected_partners;
    for (int i = 0; i < 3; ++i)
        if (numbers[i] == 4) expected_partners.push_back(tile(spots[i].first, spots[i].second)->child(0));
    ASSERT_EQ(static_cast<int>(expected_partners.size()), c.partners);

    EXPECT_EQ(grid(2, 4).GetMergedTooneCharacterFun(), expected_partners);  // left, right, up
    const bool merged = grid(2, 4).GetFatchedAndMergedSameNighbourToone();
    EXPECT_EQ(merged, c.partners > 0);
    EXPECT_EQ(AppController::IsFatchingStop, merged);
    EXPECT_FALSE(AppController::IsClickSeriveOn);
    EXPECT_EQ(sounds().size(), merged ? 1u : 0u);  // one merge sound however many partners
    const platform::Vec3 here = tile(2, 4)->world_position();
    for (NodeRef p : expected_partners) {
        ASSERT_TRUE(p->line.has_value());
        EXPECT_EQ(p->line->a, p->world_position());
        EXPECT_EQ(p->line->b, (platform::Vec3{here.x, here.y, 0}));
        EXPECT_EQ(p->line->material, "fx/merge_line");
        EXPECT_EQ(p->line->order, 5);
    }
    if (!merged) {
        run.run_seconds(1);
        EXPECT_EQ(at(2, 4), 4);
        return;
    }
    run.step();
    EXPECT_EQ(at(2, 4), 0);  // the old toon is gone; the result comes 0.2 s after the merge
    run.run_seconds(0.2 - 2 * kFrame);
    EXPECT_EQ(at(2, 4), 0);
    for (NodeRef p : expected_partners) EXPECT_TRUE(p.alive());  // still flying, still in their tiles
    run.step();
    EXPECT_EQ(at(2, 4), c.result);
    EXPECT_EQ(gm().SetNewgreatjobValue, id_of(c.result));
    run.run_seconds(0.1);
    for (NodeRef p : expected_partners) EXPECT_FALSE(p.alive());  // arrived and removed at 0.3 s
}

INSTANTIATE_TEST_SUITE_P(Neighbours, MergeSearch,
                         ::testing::Values(MergeCase{"NoneEqual", 8, 2, 16, 0, 0, 0},
                                           MergeCase{"OnlyBelowEqual", 8, 0, 16, 4, 0, 0},
                                           MergeCase{"Left", 4, 8, 0, 4, 1, 8}, MergeCase{"Up", 0, 0, 4, 0, 1, 8},
                                           MergeCase{"LeftAndUp", 4, 2, 4, 0, 2, 16},
                                           MergeCase{"AllThree", 4, 4, 4, 4, 3, 32}),
                         [](const ::testing::TestParamInfo<MergeCase>& m) { return std::string(m.param.name); });

TEST_F(Merge, NumbersAreComparedNotIds) {
    place(2, 4, 4);
    toon_of(place(1, 4, 4))->ToonTileId = 9;
    EXPECT_TRUE(grid(2, 4).GetFatchedAndMergedSameNighbourToone());
    run.run_seconds(0.25);
    EXPECT_EQ(at(2, 4), 8);  // the fetching toon's id + 1
}

TEST_F(Merge, FetchEffectShowsAtTheTileForEightTenths) {
    place(2, 4, 4);
    place(2, 5, 4);
    grid(2, 4).GetFatchedAndMergedSameNighbourToone();
    NodeRef effect = engine().find("FatchedTilePartEffect(Clone)");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->world_position(), tile(2, 4)->world_position());
    run.run_seconds(0.8 - kFrame);
    EXPECT_TRUE(effect.alive());
    run.run_seconds(2 * kFrame);
    EXPECT_FALSE(effect.alive());
}

struct CreditCase {
    int result;  // number of the result toon
    int credit;  // trophies for it
};

class Credits : public Merge, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(Credits, ResultCreditsTrophiesByItsId) {
    const CreditCase& c = GetParam();
    const int before = gm().TotalInGameTrophy;
    gm().InitAfterMerged(id_of(c.result), tile(0, 7));
    run.run_seconds(0.2 + kFrame);
    ASSERT_EQ(at(0, 7), c.result);
    EXPECT_EQ(gm().TotalInGameTrophy - before, c.credit);
    EXPECT_EQ(platform::text_of(gm().newScoringText), std::to_string(gm().TotalInGameTrophy));
}

// 0 to 7: number / 2 + number / 10; 8 to 10: number / 10; 11: none; 12 on: number / 30.
INSTANTIATE_TEST_SUITE_P(ResultIds, Credits,
                         ::testing::Values(CreditCase{2, 1}, CreditCase{16, 9}, CreditCase{256, 153},
                                           CreditCase{512, 51}, CreditCase{2048, 204}, CreditCase{4096, 0},
                                           CreditCase{8192, 273}, CreditCase{16777216, 559240}),
                         [](const ::testing::TestParamInfo<CreditCase>& r) { return std::to_string(r.param.result); });

TEST_F(Merge, ResultPastTheCatalogueMakesNothingAndReopensPlay) {
    place(2, 4, 16777216);
    NodeRef partner = place(2, 5, 16777216);
    EXPECT_TRUE(grid(2, 4).GetFatchedAndMergedSameNighbourToone());
    EXPECT_FALSE(AppController::IsFatchingStop);
    EXPECT_TRUE(AppController::IsClickSeriveOn);
    EXPECT_FALSE(engine().find("FatchedTilePartEffect(Clone)"));
    run.run_seconds(1.5);
    EXPECT_FALSE(partner.alive());  // the partner still flies in and vanishes
    EXPECT_EQ(at(2, 4), 16777216);  // the fetching toon stays
    EXPECT_EQ(at(2, 5), 0);
    EXPECT_TRUE(gm().MoveUpToonslist.empty());  // no shift-up
}

}  // namespace
}  // namespace board_test
