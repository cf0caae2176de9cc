// The packed undo stacks read back exactly the text records a plain list of texts would hold,
// in every order a board can be walked in, and pop back to the entry below.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "board/undo_records.h"

namespace {

// The text records as the game's contract spells them.
std::string ids_text(const std::vector<int>& ids) {
    std::string text;
    for (int id : ids) text += std::to_string(id) + ",";
    return text;
}

std::string names_text(const std::vector<std::string_view>& names) {
    std::string text;
    for (std::string_view name : names) text += std::string(name) + ",";
    return text;
}

struct NamesCase {
    const char* name;
    std::vector<std::string_view> names;
};

class TileNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(TileNames, ReadBackAsTheRecordedText) {
    TileNameRecords records;
    // A board seen in its fixed order first, so that the table holds these names in order.
    const std::vector<std::string_view> board{"GridTile_c0_r7", "GridTile_c1_r7", "GridTile_c2_r7",
                                              "GridTile_c0_r6", "GridTile_c1_r6", "GridTile_c2_r6"};
    records.push_back(board);
    records.push_back(GetParam().names);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.back(), names_text(GetParam().names));
    EXPECT_EQ(records.front(), names_text(board));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, TileNames,
    ::testing::Values(NamesCase{"Empty", {}},
                      NamesCase{"OneRun", {"GridTile_c1_r7", "GridTile_c2_r7", "GridTile_c0_r6"}},
                      NamesCase{"Gaps", {"GridTile_c0_r7", "GridTile_c2_r7", "GridTile_c2_r6"}},
                      NamesCase{"Backwards", {"GridTile_c2_r6", "GridTile_c0_r7", "GridTile_c1_r6", "GridTile_c0_r6"}},
                      NamesCase{"Twice", {"GridTile_c1_r7", "GridTile_c1_r7", "GridTile_c2_r7", "GridTile_c1_r7"}},
                      NamesCase{"NewNames", {"GridTile_c0_r7", "Renamed", "", "GridTile_c0_r7", "Renamed"}}),
    [](const auto& c) { return c.param.name; });

TEST(ToonIds, ReadBackAsTheRecordedTextAlsoForLargeAndNegativeIds) {
    ToonIdRecords records;
    const std::vector<std::vector<int>> entries{
        {}, {3, 5, 2}, {0}, {127, 128, 16383, 16384}, {-1, -64, 2147483647, -2147483647 - 1}};
    for (const auto& ids : entries) records.push_back(ids);
    ASSERT_EQ(records.size(), entries.size());
    for (size_t k = 0; k < entries.size(); ++k) EXPECT_EQ(records[k], ids_text(entries[k])) << k;
    EXPECT_EQ(records.front(), "");
    EXPECT_EQ(records.back(), "-1,-64,2147483647,-2147483648,");
}

TEST(ShotIds, KeepEveryTextAsItWasGiven) {
    ShotRecords records;
    const std::vector<std::string> texts{"1", "0", "-3", "2147483647", "-0", "007", "+1", "abc", "", "99999999999"};
    for (const std::string& t : texts) records.push_back(t);
    ASSERT_EQ(records.size(), texts.size());
    for (size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(records[k], texts[k]) << k;
    // Popping walks back through numbers and texts alike.
    for (size_t k = texts.size(); k-- > 1;) {
        records.pop_back();
        ASSERT_EQ(records.size(), k);
        EXPECT_EQ(records.back(), texts[k - 1]);
    }
    records.pop_back();
    EXPECT_TRUE(records.empty());
    records.push_back("x");
    EXPECT_EQ(records.back(), "x");
}

// Random boards pushed and popped like a game with undos: every entry left reads back as the
// plain texts would.
TEST(UndoStacks, PushAndPopLikeAGameWithUndos) {
    std::vector<std::string> tiles;
    for (int r = 199; r >= 0; --r)
        for (int c = 0; c < 5; ++c) tiles.push_back("GridTile_c" + std::to_string(c) + "_r" + std::to_string(r));
    std::mt19937 rng(5);
    ToonIdRecords ids;
    TileNameRecords names;
    std::vector<std::string> expected_ids, expected_names;
    for (int step = 0; step < 400; ++step) {
        if (rng() % 4 == 0 && !expected_ids.empty()) {
            ids.pop_back();
            names.pop_back();
            expected_ids.pop_back();
            expected_names.pop_back();
            continue;
        }
        std::vector<int> board_ids;
        std::vector<std::string_view> board_names;
        const unsigned fill = rng() % 100;
        for (const std::string& tile : tiles)
            if (rng() % 100 < fill) {
                board_ids.push_back(static_cast<int>(rng() % 22));
                board_names.push_back(tile);
            }
        ids.push_back(board_ids);
        names.push_back(board_names);
        expected_ids.push_back(ids_text(board_ids));
        expected_names.push_back(names_text(board_names));
    }
    ASSERT_EQ(ids.size(), expected_ids.size());
    ASSERT_EQ(names.size(), expected_names.size());
    for (size_t k = 0; k < expected_ids.size(); ++k) {
        ASSERT_EQ(ids[k], expected_ids[k]) << k;
        ASSERT_EQ(names[k], expected_names[k]) << k;
    }
}

}  // namespace
