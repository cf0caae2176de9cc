/*
 * Checks the preference store at three levels: its text form, the store in memory, and the store
 * attached to a file. The file tests follow one path: attach reads what is there, setters change
 * the live values and mark them dirty, and flush writes the text to a ".tmp" neighbour that must
 * be gone afterwards. Around that path they place damage, leftovers, links and foreign files, and
 * check that the user's data survives and that a failed flush can be tried again. The last tests
 * cover the size limit, the rest state held during a move, and batched writes.
 */
#include "platform/prefs.h"
#include "platform/backends/posix/prefs_file.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_state/store_keys.h"
#include "platform/log.h"
#include "temp_dir.h"

using platform::Log;
using platform::Prefs;

namespace {

// Values chosen to strain the text form: both ends of the int range, text beyond ASCII, and the
// characters the format itself uses (tab, newline, backslash) in keys as well as in texts. The
// text "\\t not a tab" holds a real backslash followed by a t, which must not come back as a tab.
std::map<std::string, Prefs::Value> awkward_values() {
    return {
        {"", std::string("empty key")},
        {"Best", 1234},
        {"Lowest", INT_MIN},
        {"Highest", INT_MAX},
        {"Minus", -7},
        {"Zero", 0},
        {"Name", std::string("Zoë ✓ 漢字")},
        {"Blank", std::string()},
        {"Escapes", std::string("back\\slash\ttab\nnewline\rreturn\\t not a tab")},
        {"key\twith\\odd\nbits\r", std::string("\\")},
    };
}

// Both pieces must stand in the same line; finding one in one line and the other in the next does
// not count.
bool contains_line_with(const std::vector<std::string>& lines, const std::string& a, const std::string& b = "") {
    for (const std::string& line : lines) {
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(PrefsText, RoundTripKeepsEveryValueAndType) {
    const auto values = awkward_values();
    const std::string text = Prefs::serialize(values);
    const auto parsed = Prefs::parse(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, values);
    // Writing the parsed values again gives the same bytes, so a store has a single text form.
    EXPECT_EQ(Prefs::serialize(*parsed), text);

    const auto empty = Prefs::parse(Prefs::serialize({}));
    // An empty store and a failed parse are different results: the first is a map without entries,
    // the second no map at all.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

// The tab inside the key is written as a backslash and a t, so a raw tab can only separate fields
// and a raw newline can only end an entry. The end line carries the number of entries, here 2,
// which lets the parser notice a file that was cut or joined.
TEST(PrefsText, WritesOneSortedEscapedLinePerKeyAndACountedEnd) {
    const std::map<std::string, Prefs::Value> values = {{"b\tkey", std::string("x\\y\nz")}, {"a", -5}};
    EXPECT_EQ(Prefs::serialize(values),
              "toon-merge prefs 1\n"
              "i\ta\t-5\n"
              "t\tb\\tkey\tx\\\\y\\nz\n"
              "end\t2\n");
}

// The parser accepts only what serialize would write. Numbers that a lenient reader would take,
// such as "+5", "007" or a count of "01", are refused too, which keeps one text per store.
TEST(PrefsText, RejectsEveryDefect) {
    const std::string head = "toon-merge prefs 1\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // Where the defect lies in an entry, the end line still counts the entries correctly, so the
    // count cannot be the reason for the refusal. The int limits are tried one step outside the
    // range: 2147483648 and -2147483649. The duplicate key has an int and a text under one name,
    // since a key is unique across both kinds.
    const Case cases[] = {
        {"empty text", ""},
        {"header only", head},
        {"other version", "toon-merge prefs 2\nend\t0\n"},
        {"no header", "i\ta\t1\nend\t1\n"},
        {"header with CR", "toon-merge prefs 1\r\nend\t0\n"},
        {"no end line", head + "i\ta\t1\n"},
        {"cut inside the end line", head + "i\ta\t1\nen"},
        {"no newline after end", head + "i\ta\t1\nend\t1"},
        {"end counts too many", head + "i\ta\t1\nend\t2\n"},
        {"end counts too few", head + "i\ta\t1\ni\tb\t2\nend\t1\n"},
        {"end count not a number", head + "end\tzero\n"},
        {"end count negative", head + "end\t-0\n"},
        {"end count with leading zero", head + "i\ta\t1\nend\t01\n"},
        {"end with extra field", head + "end\t0\tx\n"},
        {"line after end", head + "end\t0\ni\ta\t1\n"},
        {"blank line after end", head + "end\t0\n\n"},
        {"garbage after end", head + "end\t0\nxyz"},
        {"blank entry line", head + "\nend\t1\n"},
        {"unknown kind", head + "x\ta\t1\nend\t1\n"},
        {"missing value", head + "i\ta\nend\t1\n"},
        {"extra field", head + "t\ta\tb\tc\nend\t1\n"},
        {"int too big", head + "i\ta\t2147483648\nend\t1\n"},
        {"int too small", head + "i\ta\t-2147483649\nend\t1\n"},
        {"int empty", head + "i\ta\t\nend\t1\n"},
        {"int with letters", head + "i\ta\t12a\nend\t1\n"},
        {"int with plus", head + "i\ta\t+5\nend\t1\n"},
        {"int with space", head + "i\ta\t 5\nend\t1\n"},
        {"int with fraction", head + "i\ta\t1.5\nend\t1\n"},
        {"int in hex", head + "i\ta\t0x10\nend\t1\n"},
        {"int with leading zero", head + "i\ta\t007\nend\t1\n"},
        {"unknown escape in text", head + "t\ta\tx\\q\nend\t1\n"},
        {"backslash ending text", head + "t\ta\tx\\\nend\t1\n"},
        {"unknown escape in key", head + "t\ta\\x\tv\nend\t1\n"},
        {"raw CR in text", head + "t\ta\tv\r\nend\t1\n"},
        {"duplicate key", head + "i\ta\t1\nt\ta\tx\nend\t2\n"},
        {"keys out of order", head + "i\tb\t1\ni\ta\t2\nend\t2\n"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Prefs::parse(c.text).has_value()) << c.what;
    }
}

// A getter never converts: asking for an int where a text is stored gives the same default as a
// missing key. Callers that must tell the two apart have has().
TEST(PrefsStore, AbsentOrOtherTypeReadsDefaultAndChangesMarkDirty) {
    Prefs prefs;
    EXPECT_EQ(prefs.get_int("Missing"), 0);
    EXPECT_EQ(prefs.get_text("Missing"), "");
    EXPECT_FALSE(prefs.dirty());

    prefs.set_text("Name", "Ann");
    EXPECT_TRUE(prefs.dirty());
    EXPECT_EQ(prefs.get_int("Name"), 0);
    prefs.set_int("Name", 3);  // a key holds one value; the new type replaces the old
    EXPECT_EQ(prefs.get_int("Name"), 3);
    EXPECT_EQ(prefs.get_text("Name"), "");
    EXPECT_TRUE(prefs.has("Name"));
    prefs.remove("Name");
    EXPECT_FALSE(prefs.has("Name"));

    EXPECT_TRUE(prefs.flush());  // no file: nothing to do, nothing fails
}

using PrefsFile = TempDirTest;

TEST_F(PrefsFile, MissingFileGivesEmptyStoreThenFlushWritesIt) {
    const std::string path = file("prefs.txt");
    Prefs prefs;
    // A missing file is a normal first start, so attach succeeds, and it does not create the file
    // itself.
    EXPECT_TRUE(prefs.attach(platform::prefs_file(path), nullptr));
    EXPECT_TRUE(prefs.all().empty());
    EXPECT_FALSE(exists(path));

    // Nothing was set, yet the flush writes a file: a header and an end line counting 0.
    EXPECT_TRUE(prefs.flush());
    EXPECT_EQ(read_text(path), Prefs::serialize({}));
}

TEST_F(PrefsFile, FlushThenReattachGivesTheSameStore) {
    const std::string path = file("prefs.txt");
    Prefs prefs;
    ASSERT_TRUE(prefs.attach(platform::prefs_file(path), nullptr));
    for (const auto& [key, value] : awkward_values()) {
        // The setter is picked by the type the variant holds, so the store gets each value under
        // its own kind.
        if (const int* number = std::get_if<int>(&value)) prefs.set_int(key, *number);
        else prefs.set_text(key, std::get<std::string>(value));
    }
    ASSERT_TRUE(prefs.dirty());
    ASSERT_TRUE(prefs.flush());
    EXPECT_FALSE(prefs.dirty());
    // The temporary file has become the real one, so nothing may remain under its name.
    EXPECT_FALSE(exists(path + ".tmp"));

    Prefs again;
    EXPECT_TRUE(again.attach(platform::prefs_file(path), nullptr));
    EXPECT_EQ(again.all(), awkward_values());
    // Loading values is not a change; a store just read has nothing to write.
    EXPECT_FALSE(again.dirty());
}

// The temporary file is never taken over, even though it may be newer: Level stays 12 and not 99.
// Until the rename the file under the real name is the one that counts.
TEST_F(PrefsFile, LeftoverTmpFromACrashIsDeletedAndTheFileKept) {
    const std::string path = file("prefs.txt");
    const std::string good = Prefs::serialize({{"Level", 12}});
    write_text(path, good);
    write_text(path + ".tmp", "toon-merge prefs 1\ni\tLevel\t99\n");  // died before the rename

    Prefs prefs;
    EXPECT_TRUE(prefs.attach(platform::prefs_file(path), nullptr));
    EXPECT_EQ(prefs.get_int("Level"), 12);
    EXPECT_FALSE(exists(path + ".tmp"));
    EXPECT_EQ(read_text(path), good);
}

TEST_F(PrefsFile, CorruptFilesAreMovedAsideNeverOverwritten) {
    const std::string path = file("prefs.txt");
    std::string truncated = Prefs::serialize({{"Coins", 500}, {"Name", std::string("Bo")}});
    // Cutting four characters from "end", tab, "2", newline leaves "en", so the entries are whole
    // but the counted end is missing.
    truncated.resize(truncated.size() - 4);
    write_text(path, truncated);

    Log log;
    log.set_capture(true);
    Prefs prefs;
    // False reports that the stored values were lost, but the store stays attached and usable, as
    // the flush further down shows.
    EXPECT_FALSE(prefs.attach(platform::prefs_file(path), &log));
    EXPECT_TRUE(prefs.all().empty());
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(read_text(path + ".corrupt-1"), truncated);
    // The space after the path matters: without it the first piece would also match inside the
    // ".corrupt-1" name, and the line would not have to name the original file.
    EXPECT_TRUE(contains_line_with(log.take_captured(), path + " ", path + ".corrupt-1"));

    // The next save is a fresh file; the moved-aside one stays as it was.
    prefs.set_int("Coins", 1);
    ASSERT_TRUE(prefs.flush());
    EXPECT_EQ(read_text(path), Prefs::serialize({{"Coins", 1}}));
    EXPECT_EQ(read_text(path + ".corrupt-1"), truncated);

    // A second corrupt file takes the next free name.
    write_text(path, "not prefs at all");
    Prefs later;
    EXPECT_FALSE(later.attach(platform::prefs_file(path), &log));
    EXPECT_TRUE(later.all().empty());
    // The name with 1 is taken, so the numbering moves on to 2 and the first file keeps its bytes.
    EXPECT_EQ(read_text(path + ".corrupt-1"), truncated);
    EXPECT_EQ(read_text(path + ".corrupt-2"), "not prefs at all");
    EXPECT_TRUE(contains_line_with(log.take_captured(), path + " ", path + ".corrupt-2"));

    // Without a log the same happens, quietly.
    write_text(path, "garbage");
    EXPECT_FALSE(later.attach(platform::prefs_file(path), nullptr));
    EXPECT_EQ(read_text(path + ".corrupt-3"), "garbage");
}

// The old file is replaced only once the new text has been written in full. The folder put in the
// way has a folder inside it, so it cannot be cleared like a leftover file by a plain remove.
TEST_F(PrefsFile, FailedWriteLeavesTheOldFileAndStaysDirty) {
    const std::string path = file("prefs.txt");
    const std::string old_text = Prefs::serialize({{"Coins", 10}});
    write_text(path, old_text);
    Log log;
    log.set_capture(true);
    Prefs prefs;
    ASSERT_TRUE(prefs.attach(platform::prefs_file(path), &log));

    // A directory where the temporary file should go makes the write fail (even for root).
    std::filesystem::create_directories(path + ".tmp/blocker");
    prefs.set_int("Coins", 20);
    EXPECT_FALSE(prefs.flush());
    // Staying dirty is what makes a retry possible: once the obstacle is gone, the second flush
    // writes 20 without another set.
    EXPECT_TRUE(prefs.dirty());
    EXPECT_EQ(read_text(path), old_text);
    EXPECT_TRUE(contains_line_with(log.take_captured(), path + ".tmp"));

    std::filesystem::remove_all(path + ".tmp");
    EXPECT_TRUE(prefs.flush());
    EXPECT_EQ(Prefs::parse(read_text(path))->at("Coins"), Prefs::Value(20));
}

// The check has to happen at flush, not only at attach, because the name may be taken in between.
// A foreign file found by attach is moved aside as corrupt; one that appears later is left where
// it is and the flush fails.
TEST_F(PrefsFile, AFolderLinkOrForeignFileAtThePathIsNeverReplaced) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture and get both paths as arguments.
        void (*make)(const std::string& path, const std::string& outside);
        const char* reason;
    };
    const Case cases[] = {
        {"folder", [](const std::string& p, const std::string&) { std::filesystem::create_directories(p + "/inside"); },
         "folder"},
        {"link to a folder",
         [](const std::string& p, const std::string& o) { std::filesystem::create_symlink(o + "-folder", p); },
         "symbolic link"},
        {"foreign file", [](const std::string& p, const std::string&) { write_text(p, "someone's notes\n"); },
         "not a preference file"},
    };
    const std::string outside = file("outside");
    write_text(outside, Prefs::serialize({{"Coins", 3}}));
    std::filesystem::create_directories(outside + "-folder");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number follows the order of the cases: prefs0 is the folder, prefs1 the link, prefs2
        // the foreign file. The checks after the loop use these names, so a case put in between
        // must change them too.
        const std::string path = file("prefs" + std::to_string(n++));
        Log log;
        log.set_capture(true);
        Prefs prefs;
        // Attached while the name is still free; with the order turned round, attach would meet
        // the obstacle and flush would not be what is tested.
        ASSERT_TRUE(prefs.attach(platform::prefs_file(path), &log));  // nothing there yet
        c.make(path, outside);                                        // something else takes the name meanwhile
        prefs.set_int("Coins", 20);

        EXPECT_FALSE(prefs.flush());
        EXPECT_TRUE(prefs.dirty());
        // A refused flush must not leave its temporary file behind either.
        EXPECT_FALSE(exists(path + ".tmp"));
        EXPECT_TRUE(contains_line_with(log.take_captured(), path, c.reason));
    }
    EXPECT_TRUE(exists(file("prefs0") + "/inside"));
    EXPECT_TRUE(std::filesystem::is_symlink(file("prefs1")));
    EXPECT_EQ(read_text(file("prefs2")), "someone's notes\n");
    EXPECT_EQ(read_text(outside), Prefs::serialize({{"Coins", 3}}));
}

// Dotfiles kept by a link manager: the store's name is a link to the real file elsewhere. A
// flush replaces that file, atomically in its own folder, and the link stays as it was; a link
// that leads to no store file of ours is refused, and said so.
TEST_F(PrefsFile, ALinkToAStoreFileIsWrittenThroughAndAnyOtherLinkIsRefused) {
    std::filesystem::create_directories(file("kept"));
    const std::string target = file("kept/prefs");
    write_text(target, Prefs::serialize({{"Coins", 3}}));
    const std::string path = file("prefs");
    std::filesystem::create_symlink(target, path);
    Prefs prefs;
    // Attach reads through the link, so the 3 comes from the file in the other folder.
    ASSERT_TRUE(prefs.attach(platform::prefs_file(path), nullptr));
    EXPECT_EQ(prefs.get_int("Coins"), 3);
    prefs.set_int("Coins", 20);
    ASSERT_TRUE(prefs.flush()) << prefs.last_problem();
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(read_text(target), Prefs::serialize({{"Coins", 20}}));
    // No leftover is allowed in either folder, neither beside the real file nor beside the link.
    EXPECT_FALSE(exists(target + ".tmp"));
    EXPECT_FALSE(exists(path + ".tmp"));

    const struct {
        const char* name;
        const char* leads_to;
        const char* reason;
    } refused[] = {{"nowhere", "kept/gone", "leads nowhere"},
                   {"a foreign file", "kept/notes", "not a preference file"}};
    write_text(file("kept/notes"), "someone's notes\n");
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // The store stays attached while the link is pointed elsewhere, so each flush has to look
        // at where the link leads now and cannot rely on what attach found.
        std::filesystem::remove(path);
        std::filesystem::create_symlink(file(c.leads_to), path);
        prefs.set_int("Coins", 30);
        EXPECT_FALSE(prefs.flush());
        EXPECT_NE(prefs.last_problem().find(c.reason), std::string::npos) << prefs.last_problem();
    }
    EXPECT_EQ(read_text(file("kept/notes")), "someone's notes\n");
    // Writing through a dangling link would create its target; the refusal must come before that.
    EXPECT_FALSE(exists(file("kept/gone")));
}

// A process killed in the middle of a write leaves its temporary file: the game, which holds
// its folder alone, removes it at its next write instead of failing every save after it.
TEST_F(PrefsFile, ALeftoverTemporaryFileIsReplacedAtTheNextWrite) {
    const std::string path = file("prefs");
    Prefs prefs;
    ASSERT_TRUE(prefs.attach(platform::prefs_file(path), nullptr));
    // Written after attach on purpose: attach deletes a leftover itself, so an earlier one would
    // never reach the flush.
    write_text(path + ".tmp", "toon-merge prefs 1\ni\tCoi");  // cut short
    prefs.set_int("Coins", 7);
    ASSERT_TRUE(prefs.flush()) << prefs.last_problem();
    EXPECT_EQ(read_text(path), Prefs::serialize({{"Coins", 7}}));
    EXPECT_FALSE(exists(path + ".tmp"));
}

// A store someone filled with keys of no use (several MB) is not rewritten and synced whole at
// every flush: the first flush drops what lies past the limit, says so, and keeps every key
// the game uses.
TEST_F(PrefsFile, AStoreFilledPastItsLimitDropsKeysTheGameDoesNotUseAndKeepsItsOwn) {
    const std::string path = file("prefs");
    std::map<std::string, Prefs::Value> filled;
    // An entry takes about 37 bytes: kind, key, 24 letters, two tabs and a newline. All 120000
    // come to some 4.4 million bytes, just above the 4 MiB asserted below.
    for (int i = 0; i < 120000; ++i) filled["Junk" + std::to_string(i)] = std::string(24, 'x');
    for (const std::string_view key : store_keys::kNamed) filled[std::string(key)] = 7;
    filled["GridTile39"] = std::string("GridTile_c4_r0,3");
    // Keys are kept in byte order, so this one sorts behind all the "Junk" keys, while "Junk0" is
    // the first of them. The pair shows which end is dropped: the first junk key still fits, this
    // last one does not.
    filled["Zz after every junk key"] = 1;
    write_text(path, Prefs::serialize(filled));
    ASSERT_GT(read_text(path).size(), 4u * 1024 * 1024);

    Log log;
    log.set_capture(true);
    Prefs prefs;
    // The limit comes with a test for keys that must stay. Both are in place before the file is
    // read and first flushed.
    prefs.limit_size(store_keys::kLargestStore, store_keys::used_by_game);
    ASSERT_TRUE(prefs.attach(platform::prefs_file(path), &log));
    ASSERT_TRUE(prefs.flush());
    const std::string written = read_text(path);
    EXPECT_LE(written.size(), store_keys::kLargestStore);
    const std::optional<std::map<std::string, Prefs::Value>> back = Prefs::parse(written);
    ASSERT_TRUE(back);
    for (const std::string_view key : store_keys::kNamed) EXPECT_EQ(back->at(std::string(key)), Prefs::Value(7)) << key;
    EXPECT_EQ(back->at("GridTile39"), Prefs::Value(std::string("GridTile_c4_r0,3")));
    EXPECT_EQ(back->count("Junk0"), 1u) << "what fits is kept";
    EXPECT_EQ(back->count("Zz after every junk key"), 0u);
    EXPECT_TRUE(contains_line_with(log.take_captured(), "past its limit", "dropped"));

    prefs.set_int("CashValue", 8);
    ASSERT_TRUE(prefs.flush());
    // After the first flush the store itself is within the limit; if only the written text were
    // shortened, the second flush would drop and log the same keys again.
    EXPECT_TRUE(log.take_captured().empty()) << "only the first flush drops anything";
}

// In a move the store writes the state of the last rest: what changed since is not written
// (nor written again and again), what is kept goes into both, and a move abandoned with its
// scene takes the live values back to that rest.
TEST_F(PrefsFile, InAMoveAFlushWritesTheLastRestAndWhatWasKeptSince) {
    const std::string path = file("prefs");
    Prefs prefs;
    ASSERT_TRUE(prefs.attach(platform::prefs_file(path), nullptr));
    prefs.set_int("Trophies", 10);
    // The rest is the state at this call, with Trophies at 10. The later hold_rest only makes
    // flush use it; it does not take a new snapshot, or the 14 set just before it would be
    // written.
    prefs.mark_rest();
    ASSERT_TRUE(prefs.flush());
    prefs.set_int("Trophies", 14);  // a credit in the chain
    prefs.hold_rest();
    EXPECT_TRUE(prefs.holding());
    const auto written_at = std::filesystem::last_write_time(path);
    ASSERT_TRUE(prefs.flush());
    // The time of the file is compared because its text would be the same either way; only the
    // time can show that no write took place.
    EXPECT_EQ(std::filesystem::last_write_time(path), written_at) << "the rest on disk is not written again";
    prefs.set_int_kept("Cash", 80);  // a claim in the chain
    ASSERT_TRUE(prefs.flush());
    // The kept Cash joins the rest, so it reaches the file, while the 14 trophies exist in the
    // live values only.
    EXPECT_EQ(read_text(path), Prefs::serialize({{"Cash", 80}, {"Trophies", 10}}));
    EXPECT_EQ(prefs.get_int("Trophies"), 14);
    prefs.back_to_rest();
    EXPECT_FALSE(prefs.holding());
    EXPECT_EQ(prefs.get_int("Trophies"), 10);
    // Going back undoes plain sets but not kept ones: Trophies falls from 14 to 10, Cash stays at
    // 80.
    EXPECT_EQ(prefs.get_int("Cash"), 80);
    prefs.set_int("Trophies", 20);  // no rest held: the live values
    ASSERT_TRUE(prefs.flush());
    EXPECT_EQ(read_text(path), Prefs::serialize({{"Cash", 80}, {"Trophies", 20}}));
}

TEST_F(PrefsFile, UnwritableFolderFailsWithoutCrashing) {
    const std::string path = file("no-such-folder/prefs.txt");
    Prefs prefs;
    // A missing folder looks like a missing file to attach; the problem shows only when something
    // is to be written.
    EXPECT_TRUE(prefs.attach(platform::prefs_file(path), nullptr));
    prefs.set_int("Coins", 1);
    EXPECT_FALSE(prefs.flush());
    EXPECT_FALSE(exists(path));
}

TEST(Prefs, ABatchOfWritesLeavesTheStoreAsOneByOne) {
    // Keys in increasing order, out of order and repeated; texts set, kept keys removed,
    // absent ones "removed"; the other keys around them untouched.
    std::mt19937 random(9);
    for (int round = 0; round < 200; ++round) {
        Prefs batch, single;
        // Both stores start with the same content. "Best" and "Zed" sort before and after all the
        // "Key" names, so a batch that strays past its keys on either side would be noticed.
        for (Prefs* p : {&batch, &single}) {
            p->set_int("Best", 7);
            p->set_text("Zed", "z");
            for (int k = 0; k < 30; k += 3) p->set_text(std::string("Key").append(std::to_string(k)), "old");
        }
        batch.flush();
        single.flush();
        std::vector<std::string> keys, texts;
        // 25 draws from 40 names of which only ten are present (0, 3, up to 27), so repeats and
        // absent keys are both common.
        for (int k = 0; k < 25; ++k) keys.push_back(std::string("Key").append(std::to_string(random() % 40)));
        // Even rounds give the keys in the order of the map, which compares text: "Key10" comes
        // before "Key2".
        if (round % 2 == 0) std::sort(keys.begin(), keys.end());
        // All texts are stored before any write is built. The writes hold pointers into both
        // vectors, and a push_back after that point could move the strings and leave the pointers
        // dangling.
        for (size_t k = 0; k < keys.size(); ++k) texts.push_back(std::string("t").append(std::to_string(random() % 5)));
        std::vector<Prefs::TextWrite> writes;
        const bool removals_only = round % 7 == 0;
        for (size_t k = 0; k < keys.size(); ++k) {
            const bool remove = removals_only || random() % 3 == 0;
            // A null text stands for a removal.
            writes.push_back({&keys[k], remove ? nullptr : &texts[k]});
            // The single store applies the same steps in order, so for a repeated key the last
            // write decides. Absent keys are skipped here, which means that removing one in the
            // batch must not show in its content or its dirty state.
            if (!remove) single.set_text(keys[k], texts[k]);
            else if (single.has(keys[k])) single.remove(keys[k]);
        }
        batch.write_texts(writes);
        EXPECT_EQ(batch.all(), single.all()) << "round " << round;
        EXPECT_EQ(batch.dirty(), single.dirty()) << "round " << round;
    }
}
