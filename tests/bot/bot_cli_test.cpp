// `toon-merge bot` as a shell sees it: bad options, the help, the two outputs, and that the
// games played on several processes give the results of one process, in game order.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "app/sim/json_path.h"

namespace json_path = app::sim::json_path;

namespace {

// What one run left behind. The code is the exit status, or -1 when the process did not end by
// exiting, for instance when a signal killed it.
struct Result {
    int code;
    std::string out, err;
};

// Runs the bot through the shell and waits for its end. popen can read only one stream, so
// standard output comes through the pipe and standard error goes by way of a temporary file. The
// arguments are passed unquoted, and the shell splits them at spaces.
Result bot(const std::string& args) {
    std::string err_file = testing::TempDir() + "bot_cli_err_XXXXXX";
    // mkstemp writes a unique name over the X's and creates the file, so tests running at the same
    // time don't share one. The descriptor isn't needed, as the shell opens the file by name.
    const int fd = mkstemp(err_file.data());
    if (fd >= 0) close(fd);
    const std::string command = std::string("'") + TOON_BINARY + "' bot " + args + " 2>'" + err_file + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    // The pipe is read to its end before pclose; a bot with more output than the pipe holds would
    // otherwise block or be cut off.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    // pclose waits for the process to end, so the error file is complete when it is read below.
    const int status = pclose(pipe);
    std::string err;
    if (std::FILE* f = std::fopen(err_file.c_str(), "r")) {
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) err.append(buf, n);
        std::fclose(f);
    }
    std::remove(err_file.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err};
}

std::string at(const std::string& json, const std::string& path) {
    return json_path::at(json, path).value_or("<none>");
}

// The message is a fragment looked up in the error output, so a case may leave out the end of a
// long message.
struct BadOption {
    const char* name;
    const char* args;
    const char* message;
};

class Rejects : public ::testing::TestWithParam<BadOption> {};

// Standard output has to stay empty, so every option must be checked before the first game
// reports. LateBadOption covers this with valid options ahead of the bad one.
TEST_P(Rejects, WithAMessageAndExitTwo) {
    const Result r = bot(GetParam().args);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// Several cases sit just outside a limit: 0 and 1025 jobs, 201 rows, and a seed one above
// 4611686018427387904, which is 2 to the power 62. That seed still fits a 64-bit integer, so a
// range check has to refuse it, not an overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rejects,
    ::testing::Values(BadOption{"Unknown", "--fast", "unknown option '--fast'"},
                      BadOption{"NoValue", "--jobs", "option --jobs needs a value"},
                      BadOption{"ZeroJobs", "--jobs 0", "--jobs needs a whole number from 1 to 1024, not '0'"},
                      BadOption{"TooManyJobs", "--jobs 1025", "--jobs needs a whole number from 1 to 1024"},
                      BadOption{"WordJobs", "--jobs all", "--jobs needs a whole number from 1 to 1024, not 'all'"},
                      BadOption{"ZeroGames", "--games 0", "--games needs a whole number from 1 to 1000000, not '0'"},
                      BadOption{"HalfGames", "--games 2.5", "--games needs a whole number"},
                      BadOption{"NegativeSeed", "--seed -1",
                                "--seed needs a whole number from 0 to 4611686018427387904, not '-1'"},
                      BadOption{"HugeSeed", "--seed 4611686018427387905", "--seed needs a whole number from 0"},
                      BadOption{"BoardShape", "--board 5by8", "--board needs COLUMNSxROWS, each from 1 to 200,"},
                      BadOption{"BoardTooTall", "--board 5x201", "--board needs COLUMNSxROWS"},
                      BadOption{"NoTime", "--max-seconds 0", "--max-seconds needs a whole number of seconds"},
                      BadOption{"LateBadOption", "--games 1 --json --jobs x", "--jobs needs a whole number"}),
    [](const ::testing::TestParamInfo<BadOption>& c) { return std::string(c.param.name); });

// 200 rows are the most that --board takes. The game is expected to be ended by the time limit,
// not by a full board.
TEST(BotCli, PlaysOnTheTallestBoard) {
    const Result r = bot("--games 1 --board 5x200 --max-seconds 120 --json");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(at(r.out, "total.games"), "1");
    EXPECT_EQ(at(r.out, "games.0.end"), "\"time limit\"");
}

// On a 5x30 board a magic-stick strike in a full column starts a chain of 28 merges that runs
// 35 s with shots shut: a game that goes on, to its game over, not a stuck one.
TEST(BotCli, ALongChainIsNoStuckGame) {
    // Seed, board and --tools together produce the long chain; with another value the test could
    // pass without meeting one. The high time limit leaves room for the game to reach its own end.
    const Result r = bot("--games 1 --seed 19 --board 5x30 --tools --max-seconds 100000 --json");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(at(r.out, "games.0.end"), "\"game over\"");
}

TEST(BotCli, HelpNamesEveryOption) {
    const Result help = bot("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* word : {"--games", "--seed", "--board", "--max-seconds", "--tools", "--jobs", "--json", "--quiet",
                             "median", "p10", "p90", "gamesPerSecond"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

// The pattern is matched only at the very start of what is left, so the lines must follow each
// other without anything in between. What remains after three lines is the summary, read as JSON.
TEST(BotCli, PeopleGetALinePerGameAndASummary) {
    // Seed 4 plays more than twice the shots of seed 5: on three processes the first game
    // ends last, and its line still comes first.
    const Result r = bot("--games 3 --seed 4 --jobs 3");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::regex line(
        "game ([0-9]+): seed ([0-9]+), [0-9]+ shots, score [0-9]+, best toon [0-9]+, [0-9]+ s of play, game over\n");
    std::string rest = r.out;
    for (int game = 1; game <= 3; ++game) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(rest, m, line, std::regex_constants::match_continuous)) << rest;
        EXPECT_EQ(m[1], std::to_string(game));
        EXPECT_EQ(m[2], std::to_string(3 + game));
        // The match points into the old text, so each round declares a fresh one.
        rest = m.suffix();
    }
    // The summary for people has its counts at the top level, as "games" and "over"; with --json
    // they are "total.games" and "total.gameOver".
    EXPECT_EQ(at(rest, "games"), "3");
    EXPECT_EQ(at(rest, "over"), "3");
    EXPECT_EQ(at(rest, "stuck"), "0");

    const Result quiet = bot("--games 2 --quiet");
    EXPECT_EQ(quiet.out.find("game 1:"), std::string::npos) << quiet.out;
    EXPECT_EQ(at(quiet.out, "games"), "2");
}

// The totals without what depends on the machine: the speed.
std::string machine_free(const std::string& totals) {
    // Removes key and number but leaves the commas: "jobs":3, becomes a lone comma. The result is
    // no longer JSON and serves only for comparing texts. The job count goes too, as it differs by
    // request.
    static const std::regex speed("\"(jobs|wallSeconds|gamesPerSecond)\":[-+.0-9e]+");
    return std::regex_replace(totals, speed, "");
}

TEST(BotJobs, SameResultsInGameOrderOnAnyNumberOfProcesses) {
    const std::string games = "--games 12 --seed 40 --tools --json";
    const Result one = bot(games + " --jobs 1");
    ASSERT_EQ(one.code, 0) << one.err;
    // Three processes have to share the twelve games, and sixteen are more than there are games.
    // The reported job count is still the requested one.
    for (const char* jobs : {"3", "16"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        const Result many = bot(games + " --jobs " + jobs);
        ASSERT_EQ(many.code, 0) << many.err;
        EXPECT_EQ(at(many.out, "games"), at(one.out, "games"));
        EXPECT_EQ(machine_free(at(many.out, "total")), machine_free(at(one.out, "total")));
        EXPECT_EQ(at(many.out, "total.jobs"), jobs);
    }
    // Games are numbered from 1 but indexed from 0, and each seed is the first seed plus the
    // index: index 11 is game 12 with seed 51. Index 12 must not exist.
    for (int g = 0; g < 12; ++g) {
        const std::string game = "games." + std::to_string(g);
        EXPECT_EQ(at(one.out, game + ".game"), std::to_string(g + 1));
        EXPECT_EQ(at(one.out, game + ".seed"), std::to_string(40 + g));
        EXPECT_EQ(at(one.out, game + ".end"), "\"game over\"");
    }
    EXPECT_EQ(at(one.out, "games.12"), "<none>");
}

TEST(BotJson, TotalsAddUpTheGames) {
    const Result r = bot("--games 6 --seed 3 --tools --json --jobs 2");
    ASSERT_EQ(r.code, 0) << r.err;
    // The totals are worked out again from the single games, as sums for shots and undos and as a
    // maximum for the largest toon.
    long shots = 0, undo = 0, largest = 0;
    int by_largest = 0;
    for (int g = 0; g < 6; ++g) {
        const std::string game = "games." + std::to_string(g);
        shots += std::stol(at(r.out, game + ".shots"));
        undo += std::stol(at(r.out, game + ".tools.undo"));
        largest = std::max(largest, std::stol(at(r.out, game + ".largestToon")));
    }
    EXPECT_EQ(at(r.out, "total.games"), "6");
    EXPECT_EQ(at(r.out, "total.gameOver"), "6");
    EXPECT_EQ(std::stol(at(r.out, "total.shots.total")), shots);
    // The printed mean may be rounded, so the tolerance grows with the sum: 600 shots give a mean
    // of 100, give or take 0.0006.
    EXPECT_NEAR(std::stod(at(r.out, "total.shots.mean")), shots / 6.0, 1e-6 * shots);
    EXPECT_EQ(std::stol(at(r.out, "total.tools.undo.total")), undo);
    EXPECT_EQ(std::stol(at(r.out, "total.largestToon.max")), largest);
    // The table is keyed by toon number, and a number that no game ended with may be absent. The
    // counts of all powers of two up to 1048576 have to make 6, so each game is counted once.
    for (int toon = 2; toon <= 1 << 20; toon *= 2) {
        const std::string count = at(r.out, "total.gamesByLargestToon." + std::to_string(toon));
        if (count != "<none>") by_largest += std::stoi(count);
    }
    EXPECT_EQ(by_largest, 6);
    for (const char* figure : {"shots", "score", "largestToon", "gameSeconds"})
        for (const char* part : {"mean", "median", "p10", "p90"})
            EXPECT_NE(at(r.out, std::string("total.") + figure + "." + part), "<none>") << figure << part;
    EXPECT_GT(std::stod(at(r.out, "total.gamesPerSecond")), 0);
    // The tools mode redeems and buys at random moments: over six games it does both.
    EXPECT_GT(std::stol(at(r.out, "total.tools.redeem.total")), 0);
    // The two purchases are added because the six games need not include both kinds.
    EXPECT_GT(std::stol(at(r.out, "total.tools.buyMagic.total")) + std::stol(at(r.out, "total.tools.buyUndo.total")),
              0);

    // With --quiet the JSON has no list of games. Without --tools each tool total is still
    // present, as 0.
    const Result plain = bot("--games 2 --json --quiet");
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(at(plain.out, "games"), "<none>");
    for (const char* tool : {"undo", "magicStick", "redeem", "buyUndo", "buyMagic", "backKey", "pause"})
        EXPECT_EQ(at(plain.out, std::string("total.tools.") + tool + ".total"), "0") << tool;
}

}  // namespace
