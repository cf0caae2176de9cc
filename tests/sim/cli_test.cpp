// The `toon-merge sim` command as a shell sees it: options, script errors with line
// numbers, exit codes, the preference file, the dump's shape, and the files the developer
// outputs (screenshots, the interface dump of `play`) may replace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sim/json_path.h"
#include "cli_fixture.h"

namespace json_path = app::sim::json_path;

namespace {

namespace fs = std::filesystem;
using cli_fixture::Cli;
using cli_fixture::Result;

// One refused run. `args` goes through Cli::sim(), so the word SCRIPT becomes the path of a file
// holding `script`, and FOLDER the test's own folder; with no SCRIPT in `args`, `script` is not
// written at all. `name` becomes part of the gtest name, so it must be unique within its list and
// made of letters and digits.
struct BadRun {
    const char* name;
    const char* args;
    const char* script;
    // In these tables 2 means that the options, the script file or its expectations were refused,
    // 1 that a script line failed, and 3 that a rule checked by --rules was broken.
    int code;
    const char* message;  // part of the error output
};

// Cli already derives from ::testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base. Both lists of BadRun rows below run through
// this one class.
class Rejects : public Cli, public ::testing::WithParamInterface<BadRun> {};

TEST_P(Rejects, WithAMessageAndANonZeroExit) {
    const BadRun& c = GetParam();
    Result r = sim(c.args, c.script);
    EXPECT_EQ(r.code, c.code) << r.err;
    // A substring is enough, so a row quotes just the part of the message that matters to it.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Many rows have a `dump` in their script, so an empty standard output also shows that the run
    // was refused before it printed anything.
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rejects,
    ::testing::Values(
        BadRun{"UnknownOption", "--frobnicate SCRIPT", "dump\n", 2, "unknown option '--frobnicate'"},
        BadRun{"SeedNotANumber", "--seed abc SCRIPT", "dump\n", 2, "--seed needs a whole number"},
        BadRun{"DtZero", "--dt 0 SCRIPT", "dump\n", 2, "--dt needs"},
        BadRun{"DtTooShort", "--dt 1e-30 SCRIPT", "dump\n", 2,
               "--dt needs a number of seconds from 0.001 to 1, not '1e-30'"},
        BadRun{"BoardShape", "--board 0x8 SCRIPT", "dump\n", 2, "--board needs COLUMNSxROWS"},
        BadRun{"BoardTooTall", "--board 5x201 SCRIPT", "dump\n", 2, "each from 1 to 200, not '5x201'"},
        BadRun{"OptionWithoutValue", "SCRIPT --prefs", "dump\n", 2, "option --prefs needs a value"},
        BadRun{"NoScript", "--seed 3", "", 2, "no script given"},
        BadRun{"MissingFile", "FOLDER/missing.scn", "", 2, "cannot read the script"},
        BadRun{"FolderAsScript", "FOLDER", "", 2, "cannot read the script"},
        BadRun{"UnknownScene", "--scene Nowhere SCRIPT", "dump\n", 2, "no scene named 'Nowhere'"},
        BadRun{"UnknownCommand", "--scene GAMEPLAY SCRIPT", "# set-up\n\njump 3\n", 1,
               "line 3: unknown command 'jump'"},
        BadRun{"MissingArgument", "--scene GAMEPLAY SCRIPT", "wait\n", 1, "line 1: wrong number of arguments"},
        BadRun{"NegativeFrames", "--scene GAMEPLAY SCRIPT", "frames 2\nframes -1\n", 1, "line 2: '-1' is not a whole"},
        BadRun{"BadSeconds", "--scene GAMEPLAY SCRIPT", "wait soon\n", 1, "line 1: 'soon' is not a number of seconds"},
        BadRun{"WaitTooLong", "--scene GAMEPLAY SCRIPT", "wait 1\nwait 1e30\n", 1,
               "line 2: '1e30' is more than the longest wait, 3600 seconds"},
        BadRun{"UnknownKey", "--scene GAMEPLAY SCRIPT", "key home\n", 1, "line 1: unknown key 'home'"},
        BadRun{"ColumnOutOfRange", "--scene GAMEPLAY --board 3x4 SCRIPT", "frames 1\npress 3\n", 1,
               "line 2: press: no column 3 (the board has 3)"},
        BadRun{"NoToonThere", "--scene GAMEPLAY SCRIPT", "tap-toon 0 7\n", 1, "line 1: tap-toon: no toon in column 0"},
        BadRun{"MissingButton", "--scene GAMEPLAY SCRIPT", "click NoSuchButton\n", 1,
               "line 1: click: no active button named 'NoSuchButton'"},
        BadRun{"InactiveButton", "--scene GAMEPLAY SCRIPT", "frames 1\nclick ClaimButton\n", 1,
               "line 2: click: no active button named 'ClaimButton'"},
        BadRun{"UnknownToon", "--scene GAMEPLAY SCRIPT", "place 0 7 3\n", 1, "no toon numbered 3"},
        BadRun{"PointOffScreen", "--scene GAMEPLAY --screen 100x200 SCRIPT", "press-at 99 10\ntap-at 100 10\n", 1,
               "line 2: tap-at: the point 100 10 is off the screen (100x200)"},
        BadRun{"PointNotTwoNumbers", "--scene GAMEPLAY SCRIPT", "move-at 5\n", 1, "line 1: wrong number of arguments"},
        BadRun{"BrokenRule", "--scene GAMEPLAY --rules SCRIPT", "frames 1\nset-int UndoUseValue -1\nwait 1\n", 3,
               "line 3: wait: after frame 2 (0.033 s): the stored UndoUseValue is -1"}),
    [](const ::testing::TestParamInfo<BadRun>& run) { return std::string(run.param.name); });

// Two kinds of error are told apart. `fly` is no command, which shows while the script is read, so
// not even the first dump appears. `press 7` is well formed and fails only when it runs against
// the board, by which time the first dump is out.
TEST_F(Cli, ABadLineStopsTheRunAfterTheDumpsBeforeIt) {
    Result r = sim("--scene GAMEPLAY SCRIPT", "dump\nfly away\ndump\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");  // the script is read whole before it runs
    r = sim("--scene GAMEPLAY SCRIPT", "dump\npress 7\ndump\n");
    EXPECT_EQ(r.code, 1);
    // A dump is one line, so counting newlines counts dumps.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);  // the dump before the bad line
}

// The same blanks must work in three places: on lines of their own, before a comment, and between
// a command and its argument, as in `frames\f2`.
TEST_F(Cli, ALineOfBlanksOfAnyKindIsBlank) {
    // Form feed and vertical tab split words like a space does, so a line of them is blank.
    Result r = sim("--scene GAMEPLAY SCRIPT", "\f\n\v\n \f\t\v\r\n\f# a comment\nframes\f2\n\v\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // json_path::at gives the JSON text found at a dotted path, or no value when the path leads
    // nowhere. The expected side is therefore JSON text as well: a number is compared as "2", and
    // a string keeps its quotes.
    EXPECT_EQ(json_path::at(r.out, "frame"), "2");
    r = sim("--scene GAMEPLAY SCRIPT", "set-text Note \f word \v\n dump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // The blanks on both sides of the text are dropped, so the stored value is just `word`.
    EXPECT_EQ(json_path::at(r.out, "prefs.Note"), "\"word\"");
}

TEST_F(Cli, HelpListsOptionsAndCommands) {
    Result r = sim("--help");
    EXPECT_EQ(r.code, 0);
    // Looks only for the words, not for their layout, so the help can be rearranged freely, but an
    // option or command in this list cannot vanish from it.
    for (const char* word : {"--prefs", "--seed", "--dt", "--scene", "--board", "--rules", "--check", "#!", "#>",
                             "tap-holder", "press-at", "move-at", "tap-at", "restart", "reinstall", "set-text", "dump"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

// The script sets scene, board and seed in two #! lines. The second run gives only --board on the
// command line, which must replace the script's board and leave its scene in force.
TEST_F(Cli, TheScriptsOwnOptionsAreHonouredAndTheCommandLinesWin) {
    const std::string script = "#! --scene GAMEPLAY --board 3x4\n#! --seed 9\nframes 1\ndump\n";
    Result r = sim("SCRIPT", script);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(json_path::at(r.out, "scene"), "\"GAMEPLAY\"");
    // The board is printed as a list of columns, so 3x4 gives three lists of four tiles.
    EXPECT_EQ(json_path::at(r.out, "board"), "[[0,0,0,0],[0,0,0,0],[0,0,0,0]]");
    r = sim("--board 2x3 SCRIPT", script);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(json_path::at(r.out, "scene"), "\"GAMEPLAY\"");
    EXPECT_EQ(json_path::at(r.out, "board"), "[[0,0,0],[0,0,0]]");
    // From standard input too.
    const std::string command = "printf '#! --scene GAMEPLAY --board 1x2\\ndump\\n' | '" + std::string(TOON_BINARY) +
                                "' sim - >'" + (dir / "out").string() + "' 2>&1";
    // The shell's printf turns the \n in its text into line ends. The status of a pipeline is that
    // of its last command, here the program's. Its error output goes to the same file, so a
    // failure prints the reason.
    ASSERT_EQ(std::system(command.c_str()), 0) << read(dir / "out");
    EXPECT_EQ(json_path::at(read(dir / "out"), "board"), "[[0,0]]");
}

// More rows for the Rejects test, under a prefix of their own because gtest needs a different one
// for each instantiation. Faults in the #! options carry a prefix naming the script, so they can
// be told from faults on the command line. All rows exit 2, even those that name a script line,
// since they are found before any dump is printed.
INSTANTIATE_TEST_SUITE_P(ScriptOptions, Rejects,
                         ::testing::Values(BadRun{"UnknownOwnOption", "SCRIPT", "#! --frobnicate\ndump\n", 2,
                                                  "the script's #! options: unknown option '--frobnicate'"},
                                           BadRun{"OwnOptionWithoutValue", "SCRIPT", "#! --board\ndump\n", 2,
                                                  "the script's #! options: option --board needs a value"},
                                           BadRun{"OwnScriptName", "SCRIPT", "#! --scene GAMEPLAY other.scn\ndump\n", 2,
                                                  "the script's #! options: 'other.scn' is not an option"},
                                           BadRun{"OwnHelp", "SCRIPT", "#! --help\ndump\n", 2,
                                                  "the script's #! options: --help is not one of them"},
                                           BadRun{"CheckWithoutExpectations", "--check SCRIPT", "dump\n", 2,
                                                  "--check: the script has no expectations (#>, #? or #- lines)"},
                                           BadRun{"ExpectationBeforeAnyDump", "--check SCRIPT",
                                                  "#> scene \"GAMEPLAY\"\ndump\n", 2,
                                                  "line 1: #> comes before any dump"},
                                           BadRun{"ExpectationWithoutValue", "--check SCRIPT", "dump\n#> scene\n", 2,
                                                  "line 2: #> needs a PATH and a VALUE"}),
                         [](const ::testing::TestParamInfo<BadRun>& run) { return std::string(run.param.name); });

// `#>` asks for a value equal to the one given, `#?` for any value at the path, `#-` for none.
// Each is held against the nearest dump above it. The four after the first dump are met, and the
// blanks inside `[ 0, 0, 0, 0 ]` do not matter. After the shot, column 0 is [0,0,0,2], a board of
// 3 columns has no board.7, and the holder is filled again, so three of the second four fail.
TEST_F(Cli, CheckTellsEveryExpectationNotMetAndExitsFour) {
    const std::string script =
        "#! --scene GAMEPLAY --board 3x4\n"
        "wait 0.5\ndump\n"
        "#> scene \"GAMEPLAY\"\n"
        "#> board.0 [ 0, 0, 0, 0 ]\n"
        "#? holder.0\n"
        "#- holder.1\n"
        "shoot 0\nwait 1\ndump\n"
        "#> board.0 [0,0,0,0]\n"
        "#? board.7\n"
        "#- holder\n"
        "#> switches.IsClickSeriveOn true\n";
    Result r = sim("--check SCRIPT", script);
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.err,
              "toon-merge sim: line 11: board.0: expected [0,0,0,0], got [0,0,0,2]\n"
              "toon-merge sim: line 12: board.7: expected a value, got none\n"
              "toon-merge sim: line 13: holder: expected no value, got [2]\n"
              "toon-merge sim: 3 of 8 expectations not met\n");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << "the dumps are printed as without --check";

    // Met, they are counted; without --check they are not looked at.
    const std::string met = script.substr(0, script.find("#> board.0 [0,0,0,0]"));
    // `met` ends just before the first expectation that fails. The second dump is still printed
    // but has nothing to meet, so the count is 4.
    r = sim("--check SCRIPT", met);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "toon-merge sim: all 4 expectations are met\n");
    // The full script again, with its three unmet expectations: without --check they act as plain
    // comments and the run exits 0.
    r = sim("SCRIPT", script);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// An expectation whose dump never came must count as not met; otherwise a run that ended early
// would pass. The message gives the number of the missing dump and how many were printed.
TEST_F(Cli, CheckTellsADumpTheRunNeverReached) {
    // The back key on the main menu quits: the second dump never comes.
    Result r =
        sim("--check --scene MainMenu SCRIPT", "dump\n#? scene\nkey back\nframes 1\ndump\n#> scene \"MainMenu\"\n");
    EXPECT_EQ(r.code, 4);
    EXPECT_NE(r.err.find("line 6: scene: dump 2 was never printed (the run printed 1)"), std::string::npos) << r.err;
}

TEST_F(Cli, DumpIsOneLineOfJsonWithEverySection) {
    Result r = sim("--scene GAMEPLAY --board 3x4 SCRIPT", "wait 0.5\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // The lookups below treat the whole output as one JSON object, so the test stops here unless
    // there is exactly one line.
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    // Checks only that each section is there. A section that is empty still has a value and
    // passes.
    for (const char* key : {"t", "frame", "scene", "board", "children", "holder", "holderChildren", "switches", "texts",
                            "active", "dialogStack", "prefs", "log", "sounds", "guideLine", "preview"})
        EXPECT_TRUE(json_path::at(r.out, key)) << key;
    // 0.5 seconds at the default 60 frames a second is 30 frames.
    EXPECT_EQ(json_path::at(r.out, "frame"), "30");
    EXPECT_EQ(json_path::at(r.out, "scene"), "\"GAMEPLAY\"");
    EXPECT_EQ(json_path::at(r.out, "board"), "[[0,0,0,0],[0,0,0,0],[0,0,0,0]]");
    EXPECT_EQ(json_path::at(r.out, "children"), "[[0,0,0,0],[0,0,0,0],[0,0,0,0]]");
    EXPECT_EQ(json_path::at(r.out, "holder"), "[2]");
    EXPECT_EQ(json_path::at(r.out, "holderChildren"), "1");
    EXPECT_EQ(json_path::at(r.out, "switches.IsClickSeriveOn"), "true");
}

// The tallest and the widest boards the option takes play like any other: a shot flies to the
// top tile, 200 tiles up.
TEST_F(Cli, TheLargestBoardsPlay) {
    // Column 2 exists on both boards, so one script serves for the two. The wait of 1.5 seconds
    // has to cover the flight over all 200 rows.
    for (const char* board : {"5x200", "200x3"}) {
        Result r =
            sim(std::string("--scene GAMEPLAY --board ") + board + " SCRIPT", "wait 0.5\nshoot 2\nwait 1.5\ndump\n");
        ASSERT_EQ(r.code, 0) << board << ": " << r.err;
        // Rows count from 0, so the top row is 199 on 5x200 and 2 on 200x3. Wrapping one side in
        // std::string compares the text; two bare char pointers would be compared as addresses.
        const std::string top = board == std::string("5x200") ? "199" : "2";
        EXPECT_EQ(json_path::at(r.out, "board.2." + top), "2") << board;
        // The bottom tile must stay empty: the shot went up to the top instead of stopping where
        // it entered.
        EXPECT_EQ(json_path::at(r.out, "board.2.0"), "0") << board;
    }
}

// The four runs share one file and depend on their order, each reading what the ones before it
// left.
TEST_F(Cli, PreferenceFileIsCreatedReadAndWrittenOnPauseAndQuit) {
    const fs::path prefs = dir / "store.prefs";
    // `set-int` changes the store in memory only, and reaching the end of the script does not save
    // it. The file is there afterwards, but without Marker.
    Result r = sim("--scene GAMEPLAY --prefs '" + prefs.string() + "' SCRIPT", "set-int Marker 7\nframes 1\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(fs::exists(prefs));                            // created at the start
    EXPECT_EQ(read(prefs).find("Marker"), std::string::npos);  // never written without a pause or quit

    r = sim("--scene GAMEPLAY --prefs '" + prefs.string() + "' SCRIPT", "set-int Marker 7\npause\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // The dump stands before `set-int`, so it shows the 7 saved by the run before. `quit` then
    // saves the 8, and the second dump is not reached.
    r = sim("--scene GAMEPLAY --prefs '" + prefs.string() + "' SCRIPT", "dump\nset-int Marker 8\nquit\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(json_path::at(r.out, "prefs.Marker"), "7");        // read back at the start
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);  // quit ends the run
    r = sim("--scene GAMEPLAY --prefs '" + prefs.string() + "' SCRIPT", "dump\n");
    EXPECT_EQ(json_path::at(r.out, "prefs.Marker"), "8");
}

// A failed write does not stop the run; it is reported through the exit code at the end. The steps
// put a good file in place, block the writes, check what is reported and kept, then clear the way
// again.
TEST_F(Cli, ARunWhoseLastWriteOfThePreferenceFileFailedExitsFive) {
    const fs::path prefs = dir / "store.prefs";
    // Leaves a file with Marker 7, which the later check for an untouched file relies on.
    ASSERT_EQ(sim("--scene GAMEPLAY --prefs '" + prefs.string() + "' SCRIPT", "set-int Marker 7\npause\n").code, 0);
    // Something of another process's sits where the write goes (a folder that cannot be
    // removed, even by root): every write fails.
    fs::create_directories(dir / "store.prefs.tmp" / "theirs");
    // The pause triggers the write that fails. The script goes on with `resume` and a frame, so
    // exit code 5 comes from the state of the last write and not from a script line.
    Result r =
        sim("--scene GAMEPLAY --prefs '" + prefs.string() + "' SCRIPT", "set-int Marker 8\npause\nresume\nframes 1\n");
    EXPECT_EQ(r.code, 5);
    EXPECT_NE(r.err.find("the last write of the preference file '" + prefs.string() + "' failed"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("store.prefs.tmp"), std::string::npos) << r.err;  // what went wrong
    // New contents go to store.prefs.tmp first, so a write that fails there leaves the old file
    // whole. The file holds a name, a tab and the value on each line.
    EXPECT_NE(read(prefs).find("Marker\t7\n"), std::string::npos) << "the file is left as it was";
    // A run that wrote nothing, and one whose last write went through, exit 0.
    EXPECT_EQ(sim("--scene GAMEPLAY --prefs '" + prefs.string() + "' SCRIPT", "frames 1\n").code, 0);
    // remove_all is needed because the blocking folder has another one inside it. After that the
    // same kind of write succeeds.
    fs::remove_all(dir / "store.prefs.tmp");
    EXPECT_EQ(sim("--scene GAMEPLAY --prefs '" + prefs.string() + "' SCRIPT", "pause\n").code, 0);
}

// A pointer is followed from press to release, and the column under it at the release decides the
// shot. Each shot is given a second to land before its dump.
TEST_F(Cli, PointerAtAPixel) {
    // Pressed over column 0, moved over column 4 and released there: the shot goes to column 4.
    // A tap in the middle shoots into column 2; a tap on the score bar reaches no column.
    Result r = sim("--scene GAMEPLAY SCRIPT",
                   "wait 0.3\npress-at 250 960\nframes 1\nmove-at 830 960\nframes 1\nrelease\nwait 1\ndump\n"
                   "tap-at 540 960\nwait 1\ndump\ntap-at 540 60\nwait 1\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // The script dumps three times, one line each, so the lines are taken apart before json_path
    // looks into them.
    std::istringstream lines(r.out);
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    // The whole board is compared, to show that nothing landed in column 0, where the pointer was
    // pressed.
    EXPECT_EQ(json_path::at(first, "board"),
              "[[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,2]]");
    EXPECT_EQ(json_path::at(second, "board.2"), "[0,0,0,0,0,0,0,2]");
    // The same board as before the tap on the score bar means that this tap shot nothing.
    EXPECT_EQ(json_path::at(third, "board"), json_path::at(second, "board"));
}

// `restart` ends one process and starts another, so what the second dump shows must have gone
// through the file. `wait 6` gives the splash time to pass; a `click` without an active PlayButton
// would fail the run with exit code 1.
TEST_F(Cli, RestartCarriesTheStoreThroughAFileIntoAFreshProcess) {
    // Without --prefs the store travels through a temporary file, removed after the run. The
    // quit saves the board; the fresh process starts at the splash and resumes it in play.
    const std::string script =
        "set-int FirstTime 1\nset-int Marker 5\nwait 0.3\nshoot 2\nwait 1\nrestart\ndump\n"
        "wait 6\nclick PlayButton\nwait 0.5\ndump\n";
    const fs::path tmp = dir / "tmp";
    fs::create_directory(tmp);
    // TMPDIR points the program at an empty folder of the test's own, so a temporary file left
    // behind can be seen at the end.
    Result r = sim("--scene GAMEPLAY SCRIPT", script, "TMPDIR='" + tmp.string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::string at_start, in_play;
    std::getline(lines, at_start);
    std::getline(lines, in_play);
    EXPECT_EQ(json_path::at(at_start, "scene"), "\"Splash\"");
    // The dump straight after the restart is taken before the new process has run a frame, so it
    // shows the store as it was loaded.
    EXPECT_EQ(json_path::at(at_start, "frame"), "0");
    EXPECT_EQ(json_path::at(at_start, "prefs.Marker"), "5");
    // The toon shot into column 2 stopped in the top row, row 7 of 8. It is the same tile that
    // board.2 shows once play has resumed.
    EXPECT_EQ(json_path::at(at_start, "prefs.GridTile2"), "\"GridTile_c2_r7,0\"");
    EXPECT_NE(json_path::at(at_start, "log")->find("Quite application "), std::string::npos);
    EXPECT_EQ(json_path::at(in_play, "scene"), "\"GAMEPLAY\"");
    EXPECT_EQ(json_path::at(in_play, "board.2"), "[0,0,0,0,0,0,0,2]");
    EXPECT_TRUE(fs::is_empty(tmp));

    // With --prefs the store file is the one the restart goes through.
    const fs::path prefs = dir / "store.prefs";
    r = sim("--scene GAMEPLAY --prefs '" + prefs.string() + "' SCRIPT", "set-int Marker 9\nrestart\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(json_path::at(r.out, "prefs.Marker"), "9");
    EXPECT_NE(read(prefs).find("Marker"), std::string::npos);

    // A reinstall starts on an empty store: the consent question comes back.
    r = sim("--scene GAMEPLAY --prefs '" + prefs.string() + "' SCRIPT", "reinstall\nframes 1\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(json_path::at(r.out, "prefs.Marker"));
    EXPECT_EQ(json_path::at(r.out, "active.PrivacyPolicyPanel"), "true");
    EXPECT_EQ(read(prefs).find("Marker"), std::string::npos);
}

// Commands after the quit are passed over without an error: the first run prints nothing and still
// exits 0. In the second, `restart` brings the app back at the splash, and the dump after it is
// printed.
TEST_F(Cli, OnceTheAppHasQuitOnlyARestartGoesOn) {
    // The back key on the main menu quits the app.
    Result r = sim("--scene MainMenu SCRIPT", "key back\nframes 1\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    r = sim("--scene MainMenu SCRIPT", "key back\nframes 1\nrestart\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(json_path::at(r.out, "scene"), "\"Splash\"");
}

// A lone `-` takes the place of the script's name. The command is put together here because
// Cli::sim() always passes a script through a file.
TEST_F(Cli, ScriptFromStandardInput) {
    const std::string command = std::string("printf 'frames 3\\ndump\\n' | '") + TOON_BINARY +
                                "' sim --scene GAMEPLAY - >'" + (dir / "out").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(json_path::at(read(dir / "out"), "frame"), "3");
}

// The whole output is compared and not just the board, so nothing that differs from run to run,
// such as a clock time or a process number, may get into a dump.
TEST_F(Cli, SameSeedSameGame) {
    const std::string script = "wait 0.3\nshoot 0\nwait 1\nshoot 1\nwait 1\nshoot 0\nwait 1\ndump\n";
    Result a = sim("--scene GAMEPLAY --seed 42 SCRIPT", script);
    Result b = sim("--scene GAMEPLAY --seed 42 SCRIPT", script);
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
}

// What a developer output may replace: a file of its own kind, never a link (scenario scripts
// travel in bug reports), a folder or another file.
struct OutputTarget {
    // Used in the trace and as the end of the target's file name, so failures name the row and the
    // targets do not collide.
    const char* name;
    // Puts something in place at `target`. `outside` is a file that already exists; only the link
    // row uses it, as the file the link points to.
    void (*make)(const fs::path& target, const fs::path& outside);
    const char* reason;  // in the error output
};

// Names without blanks: a scenario line splits at them.
const OutputTarget kRefusedTargets[] = {
    {"link-to-a-file-outside", [](const fs::path& t, const fs::path& o) { fs::create_symlink(o, t); }, "symbolic link"},
    {"folder", [](const fs::path& t, const fs::path&) { fs::create_directory(t); }, "it is a folder"},
    {"text-file", [](const fs::path& t, const fs::path&) { std::ofstream(t) << "notes\n"; }, "it is not a"},
};

// First shows that a PNG can be written and replaced, then that the refused targets are left as
// they were.
TEST_F(Cli, ScreenshotReplacesAPngAndRefusesEveryOtherTarget) {
    const fs::path shot = dir / "shot.png";
    Result r = sim("--scene GAMEPLAY SCRIPT", "frames 2\nscreenshot " + shot.string() + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string first = read(shot);
    // A PNG file begins with one byte that is not text, followed by the letters PNG.
    ASSERT_EQ(first.substr(1, 3), "PNG");
    // Another screen size gives another picture, so a file that was not replaced would show as
    // equal to the first.
    r = sim("--scene GAMEPLAY --screen 200x300 SCRIPT", "frames 2\nscreenshot " + shot.string() + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(read(shot), first) << "a PNG is replaced";
    EXPECT_FALSE(fs::exists(dir / "shot.png.tmp"));

    const fs::path outside = dir / "outside.png";
    // The link points to a real PNG. A check that followed the link would accept it, so this row
    // can only be refused for being a link.
    fs::copy_file(shot, outside);
    const std::string outside_before = read(outside);
    for (const OutputTarget& t : kRefusedTargets) {
        SCOPED_TRACE(t.name);
        const fs::path target = dir / (std::string("refused-") + t.name);
        t.make(target, outside);
        // symlink_status looks at the link itself where status would follow it, so a link replaced
        // by a regular file shows up as a change of type.
        const auto type_before = fs::symlink_status(target).type();
        r = sim("--scene GAMEPLAY SCRIPT", "frames 1\nscreenshot " + target.string() + "\ndump\n");
        // The refusal counts as a failed script line: exit code 1 with the line's number, and the
        // `dump` after it does not run.
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("line 2: screenshot: will not replace " + target.string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(t.reason), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "the run stops at the refusal";
        EXPECT_EQ(fs::symlink_status(target).type(), type_before);
    }
    EXPECT_EQ(read(outside), outside_before);
    EXPECT_EQ(read(dir / "refused-text-file"), "notes\n");
}

// `outside` begins like an interface dump and is accepted as a target further down, so the link
// row is refused for the link and not for the contents behind it.
TEST_F(Cli, PlayRefusesADumpTargetThatIsNotAnInterfaceDump) {
    const fs::path outside = dir / "outside";
    std::ofstream(outside) << "scene MainMenu\n";
    for (const OutputTarget& t : kRefusedTargets) {
        SCOPED_TRACE(t.name);
        const fs::path target = dir / (std::string("ui-") + t.name);
        t.make(target, outside);
        // The target is checked while the options are read, before --help is reached. With an
        // acceptable target the same command prints the help and exits 0, so the test never has to
        // start the game.
        Result r = toon_merge("play --dump-ui '" + target.string() + "' --help");
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("--dump-ui: will not replace " + target.string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(t.reason), std::string::npos) << r.err;
    }
    EXPECT_EQ(read(outside), "scene MainMenu\n");
    // An earlier dump, or no file yet, is taken (the options go on to --help).
    for (const fs::path& ok : {outside, dir / "new-dump"}) {
        Result r = toon_merge("play --dump-ui '" + ok.string() + "' --help");
        EXPECT_EQ(r.code, 0) << r.err;
    }
}

}  // namespace
