// The board on disk: every rest (a shot without merge, the end of a chain, an undo, the magic
// stick's work) writes the board and flushes the store; nothing in between does, and the
// flushes of credits, purchases and claims in between write the board of the last rest.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backends/posix/prefs_file.h"
#include "platform/prefs.h"
#include "play_fixture.h"

namespace {

using Store = std::map<std::string, platform::Prefs::Value>;
using Board = std::map<std::string, std::string>;  // "GridTile<i>" -> "<tile name>,<toon id>"

struct RestSave : PlayFixture {
    std::filesystem::path dir;
    std::string path;

    void SetUp() override {
        PlayFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "toon-rest-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (dir / "prefs").string();
        attach();
    }
    void TearDown() override {
        engine().prefs().detach();
        std::filesystem::remove_all(dir);
        PlayFixture::TearDown();
    }
    void attach() {
        ASSERT_TRUE(engine().prefs().attach(platform::prefs_file(path), nullptr));
        ASSERT_TRUE(engine().prefs().flush());
    }
    // The next run of the app: a fresh process reading the store from disk.
    void restart_from_disk(content::BoardShape shape = {5, 8}) {
        content::set_board_shape(shape);
        content::fresh_process();
        attach();
    }

    Store disk() {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::optional<Store> store = platform::Prefs::parse(text.str());
        EXPECT_TRUE(store) << "the store on disk does not parse";
        return store.value_or(Store{});
    }
    static Board board_of(const Store& store) {
        Board b;
        for (const auto& [key, value] : store)
            if (key.rfind("GridTile", 0) == 0) b[key] = std::get<std::string>(value);
        return b;
    }
    Board disk_board() { return board_of(disk()); }
    int disk_int(const std::string& key) {
        const Store s = disk();
        const auto it = s.find(key);
        return it == s.end() ? 0 : std::get<int>(it->second);
    }
    // The toons on the board now, as the saved board writes them.
    Board board_now() {
        Board b;
        for (size_t i = 0; i < gm().GridAllTilesList.size(); ++i) {
            NodeRef t = gm().GridAllTilesList[i];
            if (ToonCharacterTile* toon = toon_of(t->child(0)))
                b["GridTile" + std::to_string(i)] = t->name + "," + std::to_string(toon->ToonTileId);
        }
        return b;
    }
    // Toons placed by hand, then taken as the board at rest.
    void settle_placed() {
        run.step();
        gm().SaveGameAtRest();
        ASSERT_EQ(disk_board(), board_now());
    }
};

}  // namespace

TEST_F(RestSave, AShotThatMergesNothingReachesTheDiskWhenItLandsAndIdleFramesWriteNothing) {
    start_and_settle();
    const Board before = disk_board();
    ASSERT_TRUE(before.empty());
    shoot(2);
    wait(0.3);  // in flight
    EXPECT_EQ(disk_board(), before);
    wait(0.4);  // landed
    ASSERT_EQ(number_at(2, 7), 2);
    EXPECT_EQ(disk_board(), board_now());
    EXPECT_EQ(disk_board().size(), 1u);
    EXPECT_EQ(disk_int("SaveValue"), 1);

    engine().prefs().set_int("Marker", 1);
    wait(3);  // the board stays at rest: no flush per frame
    EXPECT_EQ(disk().count("Marker"), 0u);

    restart_from_disk();
    start();
    EXPECT_EQ(number_at(2, 7), 2) << "a process that died at rest lost nothing";
}

TEST_F(RestSave, AChainReachesTheDiskAtItsEndAndItsCreditFlushesKeepTheBoardOfTheLastRest) {
    start_and_settle();
    place(0, 7, 0);
    place(1, 7, 3);
    settle_placed();
    const Board before = disk_board();
    shoot(0);          // the 2 lands under the 2: a 4, which moves up
    wait(0.53 + 0.3);  // the merge result has grown and been credited
    ASSERT_EQ(engine().prefs().get_int("AllTrophiesInGame"), 2);
    EXPECT_EQ(disk_int("AllTrophiesInGame"), 0) << "a chain's credit reaches the disk with its board";
    EXPECT_EQ(disk_board(), before) << "the disk keeps the board of the last rest";
    wait(2.5);
    ASSERT_EQ(number_at(0, 7), 4);
    ASSERT_FALSE(AppController::IsFatchingStop);
    EXPECT_EQ(disk_board(), board_now());
    EXPECT_EQ(disk_int("AllTrophiesInGame"), 2) << "the chain's rest writes its credit with its board";
}

TEST_F(RestSave, AShotPlacedStraightOnAnEmptyBottomTileReachesTheDiskAtOnce) {
    start_and_settle();                               // the holder toon is still growing: it grows on in the tile
    for (int j = 1; j < rows(); ++j) place(0, j, j);  // every tile but the bottom one: 4 ... 256
    settle_placed();
    shoot(0);
    ASSERT_EQ(number_at(0, 0), 2);
    EXPECT_EQ(disk_board(), board_now());
    EXPECT_EQ(disk_board().size(), 8u);
}

TEST_F(RestSave, AnUndoReachesTheDiskWithItsChargeOnceTheRebuildIsDone) {
    engine().prefs().set_int("UndoUseValue", 2);
    start_and_settle();
    shoot(1);
    wait(1.0);
    ASSERT_EQ(disk_board().size(), 1u);
    click("UndoButton");
    run.step();
    EXPECT_EQ(disk_board().size(), 1u) << "the rebuild is still under way";
    wait(0.35);
    EXPECT_TRUE(disk_board().empty());
    EXPECT_EQ(disk_int("UndoUseValue"), 1);
}

TEST_F(RestSave, AnUndoEndingDuringAChainLeavesTheDiskToTheChainsEnd) {
    engine().prefs().set_int("UndoUseValue", 2);
    start_and_settle();
    // Column 0 full, bottom up: 2, 4, then 32 ... 1024.
    place(0, 0, 0);
    place(0, 1, 1);
    for (int j = 2; j < rows(); ++j) place(0, j, j + 2);
    settle_placed();
    shoot(2);
    wait(1.0);
    const Board before_undo = disk_board();
    click("UndoButton");
    run.step();
    shoot(0);    // the 2 given back meets the bottom 2: a 4 there, which meets the 4 above
    wait(0.35);  // the undo is over; the chain it met is not
    ASSERT_TRUE(AppController::IsFatchingStop);
    EXPECT_EQ(disk_board(), before_undo) << "no board from the middle of a chain";
    wait(3);
    ASSERT_FALSE(AppController::IsFatchingStop);
    ASSERT_EQ(number_at(0, 1), 8);
    EXPECT_EQ(disk_board(), board_now());
}

TEST_F(RestSave, TheMagicStickReachesTheDiskWhenItsGapHasClosed) {
    engine().prefs().set_int("MagicUseValue", 1);
    start_and_settle();
    for (int id : {3, 4, 5}) place(0, 7 - (id - 3), id);
    settle_placed();
    const Board before = disk_board();
    click("MagicStickBtn");
    tap_toon(0, 6);
    wait(3.0);  // struck, charge used, the gap closing
    EXPECT_EQ(disk_board(), before);
    wait(0.5);
    ASSERT_EQ(board()[0], (std::vector<int>{0, 0, 0, 0, 0, 0, 64, 16}));
    EXPECT_EQ(disk_board(), board_now());
    EXPECT_EQ(disk_int("MagicUseValue"), 0);
}

TEST_F(RestSave, ALostGameIsErasedOnDiskWhenItsBoardHasBeenCleared) {
    restart_from_disk({1, 1});
    start();
    place(0, 0, 1);  // a 4 on the only tile: the first holder toon (a 2) fits nowhere
    settle_placed();
    ASSERT_EQ(disk_board().size(), 1u);
    wait(0.2 + 1.4 + 1.5 + 0.2);
    ASSERT_TRUE(AppController::IsGameOverFound);
    EXPECT_TRUE(disk_board().empty());
    restart_from_disk({1, 1});
    start();
    EXPECT_EQ(number_at(0, 0), 0) << "a lost game is never resumed";
}

TEST_F(RestSave, AFlushBeforeTheFirstRestOfAResumedGameKeepsTheResumedBoard) {
    start_and_settle();
    place(0, 7, 0);
    place(1, 7, 3);
    settle_placed();
    const Board saved = disk_board();
    restart_from_disk();
    start_and_settle();
    ASSERT_EQ(board_now(), saved);
    shoot(0);
    wait(0.53 + 0.3);  // the first credit of the resumed game
    ASSERT_EQ(engine().prefs().get_int("AllTrophiesInGame"), 2);
    engine().pause(true);  // a flush in the chain writes the resumed board, the rest it passed through
    EXPECT_EQ(disk_board(), saved);
    EXPECT_EQ(disk_int("AllTrophiesInGame"), 0);
}

TEST_F(RestSave, WhatThePlayerBuysRedeemsOrClaimsReachesTheDiskAtOnce) {
    engine().prefs().set_int("CashValue", 500);
    engine().prefs().set_int("AllTrophiesInGame", 40);
    engine().prefs().set_int("UndoUseValue", 1);
    start_and_settle();
    click("StoreButton");
    click("BuyUndoButton");
    EXPECT_EQ(disk_int("UndoUseValue"), 2);
    EXPECT_EQ(disk_int("CashValue"), 400);
    click("RedeemButton");
    EXPECT_EQ(disk_int("AllTrophiesInGame"), 0);
    EXPECT_EQ(disk_int("CashValue"), 420);
    click("RedeemCloseButton");
    run.step();

    gm().start_sequence(gm().CheckGreatJob_AndClaimShowToDollar(8));
    wait(1.02);
    click("ClaimButton");
    frames(2);  // the award of 5 is counted up in one step
    EXPECT_EQ(disk_int("CashValue"), 425);
}

TEST_F(RestSave, ASaveThatFailsIsShownToThePlayerWithItsCause) {
    start_and_settle();
    NodeRef notice = engine().find_any(GameManager::kSaveProblemNode);
    ASSERT_TRUE(notice);
    EXPECT_FALSE(active(notice));
    // Something that is no file of ours where the store writes first: every save fails.
    std::filesystem::create_directories(path + ".tmp/blocker");
    shoot(2);
    wait(0.7);  // landed: the rest's save fails
    ASSERT_EQ(number_at(2, 7), 2);
    EXPECT_TRUE(active(notice)) << "a failed save is told in the game";
    EXPECT_EQ(text(engine().find_any(GameManager::kSaveProblemWhyNode)),
              "something already has that name (left by an unfinished write?)");
    wait(4);
    EXPECT_FALSE(active(notice));
    std::filesystem::remove_all(path + ".tmp");
    shoot(3);
    wait(3);
    ASSERT_FALSE(AppController::IsFatchingStop);
    EXPECT_EQ(disk_board(), board_now()) << "the next save goes through";
    EXPECT_FALSE(active(notice));
}
