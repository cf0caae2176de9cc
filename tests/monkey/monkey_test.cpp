// The monkey: its command line, and that what it did replays exactly in the simulator, both
// a run that found nothing and a finding (made here by one more rule that breaks on purpose).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include "app/monkey/monkey.h"
#include "app/sim/dump.h"
#include "app/sim/json_path.h"
#include "app/sim/scenario_notes.h"
#include "app/sim/sim.h"
#include "app/watch/probes.h"
#include "board/game_manager.h"
#include "board/rules.h"
#include "platform/engine.h"

namespace json_path = app::sim::json_path;

namespace {

// The exit code is -1 when the process did not exit by itself, for example when a signal ended it.
// Since monkey_cli merges both streams, out also holds the error text and err stays empty.
struct Result {
    int code;
    std::string out, err;
};

// Runs the built program through the shell and waits for its end. The binary's path is quoted, so
// it may hold spaces; args is not, so the shell splits it into separate options.
Result monkey_cli(const std::string& args) {
    const std::string command = std::string("'") + TOON_BINARY + "' monkey " + args + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    // Reads until the pipe is at its end before closing it: a child that prints more than the pipe
    // can hold would otherwise wait for a reader.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, ""};
}

// One command line to refuse. The name becomes a part of the test's name, so it must be unique and
// hold letters, digits or underscores; the message need only be a part of what is printed.
struct BadOption {
    const char* name;
    const char* args;
    const char* message;
};

class Rejects : public ::testing::TestWithParam<BadOption> {};

// Exit code 2 tells a command line that was refused from a run that found something, which the
// simulator reports below with 3.
TEST_P(Rejects, WithAMessageAndExitTwo) {
    Result r = monkey_cli(GetParam().args);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(GetParam().message), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rejects,
    ::testing::Values(BadOption{"Unknown", "--frobnicate", "unknown option '--frobnicate'"},
                      BadOption{"NoValue", "--seed", "option --seed needs a value"},
                      BadOption{"ZeroActions", "--actions 0", "--actions needs a whole number >= 1, not '0'"},
                      BadOption{"WordActions", "--actions many", "--actions needs a whole number"},
                      BadOption{"NegativeSeed", "--seed -4", "--seed needs a whole number >= 0, not '-4'"},
                      BadOption{"BoardShape", "--board 5by8", "--board needs COLUMNSxROWS"},
                      BadOption{"BoardTooWide", "--board 201x3",
                                "--board needs COLUMNSxROWS, each from 1 to 200, not"}),
    [](const ::testing::TestParamInfo<BadOption>& c) { return std::string(c.param.name); });

// Both kinds of call must exit with 0. The values read from the printed JSON are compared as text,
// hence "300" and "0" in quotes.
TEST(MonkeyCli, HelpAndAShortCleanRun) {
    Result help = monkey_cli("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* word : {"--actions", "--seed", "--board", "sim --rules"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    Result r = monkey_cli("--actions 300 --seed 5 --board 4x5");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(json_path::at(r.out, "actions"), "300");
    EXPECT_EQ(json_path::at(r.out, "findings"), "0");
}

// 200 rows is the upper end of the range that the --board message names, so this plays at the
// limit and not just parses it.
TEST(MonkeyCli, PlaysOnTheTallestBoard) {
    Result r = monkey_cli("--actions 300 --seed 5 --board 5x200");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(json_path::at(r.out, "findings"), "0");
}

// The simulator's options that replay the monkey's run, with one more rule.
app::sim::Options sim_options(const app::monkey::Options& options, const app::watch::Watch::Rule& rule = {}) {
    // Goes through the same text options and parser as the command line, so a replay also checks
    // that replay_options writes what the simulator can read. The dash takes the place of the
    // scenario's file name, as the callers pass the script as a stream.
    std::vector<std::string> args;
    std::istringstream words(app::monkey::replay_options(options));
    for (std::string w; words >> w;) args.push_back(w);
    args.push_back("-");
    std::string error;
    auto parsed = app::sim::parse_options(args, error);
    EXPECT_TRUE(parsed) << error;
    parsed->extra_rule = rule;
    return *parsed;
}

// The parts of a dump that say where the game stands.
std::string state_of(const std::string& dump) {
    // Writes one key=value line per part, so that a failed comparison shows which part differs. A
    // key that is absent reads "none" and so still differs from one that is present.
    std::string state;
    for (const char* key : {"t", "frame", "scene", "board", "children", "holder", "switches", "texts", "active",
                            "dialogStack", "prefs", "ads"})
        state += std::string(key) + "=" + json_path::at(dump, key).value_or("none") + "\n";
    return state;
}

TEST(Monkey, ACleanRunReplaysToTheSameState) {
    app::monkey::Options options;
    options.actions = 1000;
    options.seed = 11;
    const app::monkey::Report report = app::monkey::run(options);
    // The message is read only when there is a finding, as the failure text is not evaluated
    // otherwise.
    ASSERT_FALSE(report.finding) << *report.finding;
    ASSERT_GE(report.script.size(), 1000u);
    // A run without a restart or without play on the board would replay easily and prove little,
    // so the seed must give both.
    EXPECT_GT(report.restarts, 0);
    EXPECT_GT(report.scene_actions.at("GAMEPLAY"), 0);
    // Must be taken before the replay: dump_line reads the game now in the process, and the
    // simulator's run below puts its own game there.
    const std::string reached = state_of(app::sim::dump_line({}));

    std::string script;
    for (const std::string& line : report.script) script += line + "\n";
    std::istringstream in(script + "dump\n");
    std::ostringstream out, err;
    ASSERT_EQ(app::sim::run(sim_options(options), in, out, err), 0) << err.str();
    // A run whose last action quit the app prints no dump: the replay's game is read as it
    // quit, and it must have quit too.
    const bool quit = platform::engine().quit_requested();
    // The dump comes from the replay's output, or from the live game when the last action quit.
    // Either way it must equal the state the monkey reached, part by part.
    EXPECT_EQ(state_of(quit ? app::sim::dump_line({}) : out.str()), reached);
    EXPECT_EQ(quit, out.str().empty());

    // The same seed makes the same actions.
    EXPECT_EQ(app::monkey::run(options).script, report.script);
}

TEST(Monkey, AFindingPrintsAScriptThatReplaysIt) {
    // Breaks once a toon of 16 or more rests on a board: a state the actions must reach exactly.
    const app::watch::Watch::Rule sixteen = [] {
        // An empty string means that the rule holds, which is also the answer while there is no
        // board to look at.
        if (const GameManager* gm = app::probes::board())
            for (platform::NodeRef tile : gm->GridAllTilesList)
                if (rules::tile_number(tile) >= 16) return std::string("a 16 is on the board");
        return std::string();
    };
    app::monkey::Options options;
    options.actions = 20000;
    options.seed = 3;
    options.columns = 3;
    options.rows = 4;
    // The action limit is far above what this seed needs: the run has to stop at the broken rule,
    // which the check on report.actions confirms.
    const app::monkey::Report report = app::monkey::run(options, sixteen);
    ASSERT_TRUE(report.finding);
    ASSERT_TRUE(report.broken_rule);
    EXPECT_NE(report.finding->find("after frame"), std::string::npos);
    EXPECT_NE(report.finding->find("a 16 is on the board"), std::string::npos);
    ASSERT_LT(report.actions, options.actions);

    const std::string text = app::monkey::replay_script(options, report);
    // These four lines come before the actions. The last one, which starts with #!, carries the
    // options that read_notes picks up further down.
    const std::string header = "# toon-merge monkey --seed 3 --board 3x4: a rule broke at action " +
                               std::to_string(report.actions) + "\n# " + *report.finding + "\n" +
                               "# replay: toon-merge sim FILE (the options are on the next line)\n"
                               "#! --rules --seed 3 --board 3x4\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
    std::istringstream in(text);
    std::ostringstream out, err;
    // The simulator gets the whole text, header included, and the same extra rule; without that
    // rule nothing would break and the code would not be 3.
    EXPECT_EQ(app::sim::run(sim_options(options, sixteen), in, out, err), 3);
    EXPECT_EQ(err.str(),
              "toon-merge sim: line " + std::to_string(report.script.size() + 4) + ": " + *report.finding + "\n");
    // The file alone replays it: its #! line gives the simulator the monkey's options.
    app::sim::ScenarioNotes notes;
    std::string error;
    ASSERT_TRUE(app::sim::read_notes(text, notes, error)) << error;
    // The dash is the only argument given, so the seed, the board size and the rules flag checked
    // below can come only from the notes.
    const auto from_file = app::sim::options_for(notes, {"-"}, error);
    ASSERT_TRUE(from_file) << error;
    EXPECT_TRUE(from_file->rules);
    EXPECT_EQ(from_file->seed, 3u);
    EXPECT_EQ(from_file->columns, 3);
    EXPECT_EQ(from_file->rows, 4);
}

}  // namespace
