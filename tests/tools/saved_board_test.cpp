// The saved board: written whenever the board comes to rest and on pause, quit and the home
// button, restored by the next play scene, erased by a game over; broken entries are skipped
// and deleted.
#include <algorithm>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "play_fixture.h"

namespace {

// Places toons, saves through pause, quit, the home button or a direct call, and compares the
// store's GridTile keys with the board that the next scene builds from them. The number in a key
// is the tile's position in GridAllTilesList; the value holds the tile's name and a toon id, and a
// toon of id n shows the number 2 << n. restart_app carries the store into a fresh process, so
// these tests need no disk. Entries planted by hand have to be in the store before start, which
// reads them.
struct SavedBoard : PlayFixture {
    std::string entry(int index) { return engine().prefs().get_text("GridTile" + std::to_string(index)); }
    bool has_entry(int index) { return engine().prefs().has("GridTile" + std::to_string(index)); }
    int tile_entries() {
        int n = 0;
        // Searching at position 0 alone makes this a prefix test. Keys beyond the current board
        // count too.
        for (const auto& [key, value] : engine().prefs().all()) n += key.rfind("GridTile", 0) == 0;
        return n;
    }
    bool log_has(const std::string& part, const std::vector<std::string>& lines) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // A tile that is not in the list gives the list's size, not -1.
    int index_of(NodeRef t) {
        auto& all = gm().GridAllTilesList;
        return static_cast<int>(std::find(all.begin(), all.end(), t) - all.begin());
    }
};

}  // namespace

TEST_F(SavedBoard, PauseSavesTheToonsAndTheNextSceneRestoresThemFromItsFirstFrame) {
    start_and_settle();
    engine().log().set_capture(true);
    // Tiles 0 and 5 of the list: the top row's first tile and the next row's first tile.
    place(0, 7, 4);
    place(0, 6, 2);
    run.step();
    // The entry numbers below rest on this order: five tiles of the top row come first, so the
    // next row starts at 5.
    ASSERT_EQ(index_of(tile(0, 6)), 5);
    engine().pause(true);
    EXPECT_EQ(entry(0), "GridTile_c0_r7,4");
    EXPECT_EQ(entry(5), "GridTile_c0_r6,2");
    EXPECT_EQ(tile_entries(), 2);
    EXPECT_EQ(stored("SaveValue"), 1);
    EXPECT_TRUE(log_has("pause application ", engine().log().take_captured()));

    // A resume without a move saves the same board.
    const auto before = engine().prefs().all();
    engine().pause(false);
    // Comparing the whole store also catches a key that the resume would add.
    EXPECT_EQ(engine().prefs().all(), before);

    restart_app({5, 8});
    start();
    // Id 4 shows 2 << 4 = 32, and id 2 below shows 8.
    EXPECT_EQ(number_at(0, 7), 32);
    EXPECT_EQ(number_at(0, 6), 8);
    EXPECT_EQ(id_at(0, 7), 4);
    // The restored board is the board at rest: the store holds it again, and only it.
    EXPECT_EQ(entry(0), "GridTile_c0_r7,4");
    EXPECT_EQ(entry(5), "GridTile_c0_r6,2");
    EXPECT_EQ(tile_entries(), 2);
    // Restored toons are magic-stick targets and start no merge.
    EXPECT_TRUE(toon(0, 7)->collider && toon(0, 7)->collider->enabled);
    wait(0.3);
    EXPECT_EQ(holder(), std::vector<int>{2}) << "the first holder toon is the smallest";
    // A merge among the restored toons would have credited trophies here.
    EXPECT_EQ(text(gm().newScoringText), "0");
}

TEST_F(SavedBoard, ALaterSaveRemovesTheEntryOfATileThatWasEmptied) {
    start_and_settle();
    place(0, 7, 4);
    place(0, 6, 2);
    run.step();
    gm().SaveGamePlayValue();
    ASSERT_TRUE(has_entry(5));
    engine().remove(toon(0, 6));
    run.step();
    gm().SaveGamePlayValue();
    // If the entry stayed, the next start would put the removed toon back.
    EXPECT_FALSE(has_entry(5));
    EXPECT_TRUE(has_entry(0));

    restart_app({5, 8});
    start();
    EXPECT_EQ(number_at(0, 7), 32);
    EXPECT_EQ(number_at(0, 6), 0);
}

TEST_F(SavedBoard, SavingAnEmptyBoardRemovesEveryEntryAndTheNextSceneStartsEmpty) {
    start_and_settle();
    // An entry with no toon behind it, like one left by an earlier save; saving the empty board
    // has to delete it.
    engine().prefs().set_text("GridTile3", "GridTile_c3_r7,5");
    engine().prefs().set_int("SaveValue", 1);
    gm().SaveGamePlayValue();
    EXPECT_EQ(tile_entries(), 0);
    // SaveValue does not tell whether toons were saved: it is still 1 with no entry left.
    EXPECT_EQ(stored("SaveValue"), 1);
    restart_app({5, 8});
    start();
    for (const auto& column : board()) EXPECT_EQ(std::count(column.begin(), column.end(), 0), rows());
}

TEST_F(SavedBoard, QuitSavesThenLogsAndTheHomeButtonSavesThenLoadsTheMainMenu) {
    start_and_settle();
    engine().log().set_capture(true);
    place(2, 7, 3);
    run.step();
    engine().quit();
    EXPECT_EQ(entry(2), "GridTile_c2_r7,3");
    EXPECT_TRUE(log_has("Quite application ", engine().log().take_captured()));

    restart_app({5, 8});
    start_and_settle();
    place(1, 7, 6);
    run.step();
    click("HomeButton");
    // Read before any frame runs, so the save must happen within the click itself; the main menu
    // is looked for one frame later.
    EXPECT_EQ(entry(1), "GridTile_c1_r7,6");
    run.step();
    EXPECT_EQ(engine().scenes().name(), content::kMainMenuScene);
}

TEST_F(SavedBoard, GameOverErasesTheSavedBoard) {
    // One column of one tile holding a 4: the first holder toon (a 2) fits nowhere.
    content::set_board_shape({1, 1});
    // SetUp has already made a process for the 5x8 board, so the new shape needs another one. The
    // store is filled after that.
    content::fresh_process();
    engine().prefs().set_int("SaveValue", 1);
    engine().prefs().set_text("GridTile0", "GridTile_c0_r0,1");
    start();
    ASSERT_EQ(number_at(0, 0), 4);
    gm().SaveGamePlayValue();
    // Makes sure there is an entry to erase, so its absence after the wait is the work of the game
    // over.
    ASSERT_TRUE(has_entry(0));
    // The next test finds the game over after 0.2 + 1.4 + 0.1 s with the toon still on its tile;
    // the further 1.5 s here takes in the clearing.
    wait(0.2 + 1.4 + 1.5 + 0.2);
    EXPECT_TRUE(AppController::IsGameOverFound);
    EXPECT_FALSE(has_entry(0));
    EXPECT_EQ(number_at(0, 0), 0);
    restart_app({1, 1});
    start();
    EXPECT_EQ(number_at(0, 0), 0);
}

TEST_F(SavedBoard, LeavingDuringTheGameOverClearingDoesNotBringTheLostBoardBack) {
    struct Case {
        const char* how;
    };
    for (Case tc : {Case{"home"}, Case{"pause"}, Case{"quit"}}) {
        SCOPED_TRACE(tc.how);
        content::set_board_shape({1, 1});
        // Each way of leaving gets its own process and a newly planted entry, so no case depends
        // on the one before.
        content::fresh_process();
        engine().prefs().set_int("SaveValue", 1);
        engine().prefs().set_text("GridTile0", "GridTile_c0_r0,9");  // a 1024 that no 2 can join
        start();
        wait(0.2 + 1.4 + 0.1);  // the test has found the game over; the clearing has not begun
        ASSERT_TRUE(AppController::IsGameOverFound);
        // The toon is still on the board, so an ordinary save at this moment would write the lost
        // game back.
        ASSERT_EQ(number_at(0, 0), 1024);
        if (std::string(tc.how) == "home") engine().input().click_button(engine().find("HomeButton"));
        else if (std::string(tc.how) == "pause") engine().pause(true);
        else engine().quit();
        // Gives the home button's scene change its frame; the entry must be absent after that as
        // well.
        run.step();
        EXPECT_FALSE(has_entry(0));
        restart_app({1, 1});
        start();
        EXPECT_EQ(number_at(0, 0), 0) << "a lost game must not be resumed";
    }
}

TEST_F(SavedBoard, BrokenEntriesAreSkippedLoggedAndDeletedWhileGoodOnesStillRestore) {
    struct Case {
        int index;
        std::string value;
        const char* why;
    };
    // List positions 0..4 are the top row, columns 0..4.
    const std::vector<Case> broken{
        {0, "GridTile_c0_r7", "without one comma"},
        {1, "GridTile_c1_r7,x", "without a toon id"},
        {2, "GridTile_c2_r7,-1", "without a toon id"},
        {3, "GridTile_c3_r7,2,5", "without one comma"},
        {4, "GridTile_c9_r7,2", "for a missing tile"},
        {5, "GridTile_c0_r6,24", "with a toon id past the catalogue"},
        {6, "GridTile_c1_r6,99999999999", "without a toon id"},
        {7, "GridTile_c2_r6, 3", "without a toon id"},
    };
    engine().prefs().set_int("SaveValue", 1);
    // The key gives the position and the value names the tile. GridTile4 therefore sits within the
    // board and fails for its value, which names a column 9 that five columns do not have.
    for (const Case& c : broken) engine().prefs().set_text("GridTile" + std::to_string(c.index), c.value);
    // The good entry comes after the eight broken ones, so it is restored only if the reading goes
    // on past them. Id 5 shows 64.
    engine().prefs().set_text("GridTile8", "GridTile_c3_r6,5");
    // Capture starts before the scene, because the entries are read and reported while it starts.
    engine().log().set_capture(true);
    start();
    const auto lines = engine().log().take_captured();
    for (const Case& c : broken) {
        EXPECT_FALSE(has_entry(c.index)) << c.value;
        // Key and reason must stand together in one line, so a right reason logged for another
        // entry does not pass.
        EXPECT_TRUE(log_has("GridTile" + std::to_string(c.index) + " " + c.why, lines)) << c.value;
    }
    EXPECT_EQ(tile_entries(), 1) << "only the restored toon is saved again";
    EXPECT_EQ(entry(8), "GridTile_c3_r6,5");
    EXPECT_EQ(number_at(3, 6), 64);
    int toons = 0;
    // Counts what hangs on any tile, so a toon that a broken entry put in a wrong place would show
    // up as well.
    for (NodeRef t : gm().GridAllTilesList) toons += t->child_count();
    EXPECT_EQ(toons, 1);
}

TEST_F(SavedBoard, EntriesBeyondTheBoardAreNeitherReadNorDeleted) {
    content::set_board_shape({2, 2});
    content::fresh_process();
    engine().prefs().set_int("SaveValue", 1);
    // A 2x2 board has positions 0 to 3, so 4 is the first one past its end, as a larger board
    // would leave it.
    engine().prefs().set_text("GridTile4", "GridTile_c0_r2,3");
    start();
    EXPECT_TRUE(has_entry(4));
    gm().DeleteGridTilePrefKey();
    EXPECT_TRUE(has_entry(4));
}

TEST_F(SavedBoard, EveryBoardOfTwoByTwoComesBackAsItWasSaved) {
    // Each of the four tiles empty (-1) or one of three toons: 4^4 boards.
    const int kinds[] = {-1, 1, 2, 9};
    // The code is read as four base-4 digits, tile 0 in the lowest two bits. Code 6 is binary
    // 0110: tile 0 has digit 2, id 2, an 8; tile 1 has digit 1, id 1, a 4; tiles 2 and 3 are
    // empty.
    for (int code = 0; code < 256; ++code) {
        content::set_board_shape({2, 2});
        content::fresh_process();
        start();
        std::vector<std::vector<int>> expected(2, std::vector<int>(2, 0));
        for (int t = 0; t < 4; ++t) {
            const int id = kinds[(code >> (2 * t)) & 3];
            // Tiles are numbered by rows from the bottom: t = 2 is column 0, row 1.
            const int c = t % 2, j = t / 2;
            if (id >= 0) {
                place(c, j, id);
                expected[static_cast<size_t>(c)][static_cast<size_t>(j)] = 2 << id;
            }
        }
        run.step();
        ASSERT_EQ(board(), expected) << "board " << code;
        engine().pause(true);
        restart_app({2, 2});
        start();
        ASSERT_EQ(board(), expected) << "board " << code;
        int toons = 0;
        for (int t = 0; t < 4; ++t) toons += kinds[(code >> (2 * t)) & 3] >= 0;
        ASSERT_EQ(tile_entries(), toons) << "board " << code << ": the restored board is saved again";
    }
}
