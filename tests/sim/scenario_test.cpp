// Scenario scripts of tests/sim/scenarios, run through the simulator in this process as
// `toon-merge sim --check FILE` runs them: with the script's own `#!` options, and its
// `#>`/`#?`/`#-` expectations checked against its dumps (app/sim/scenario_notes.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sim/scenario_notes.h"
#include "app/sim/sim.h"

namespace {

namespace fs = std::filesystem;

// Runs while the tests are being registered, before any test body. The directory is listed in no
// fixed order, so the sort keeps the order of the tests stable between machines. Only the stem is
// kept, and the test adds ".scn" again.
std::vector<std::string> scenario_files() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(fs::path(TOON_SOURCE_DIR) / "tests/sim/scenarios"))
        if (entry.path().extension() == ".scn") files.push_back(entry.path().stem().string());
    std::sort(files.begin(), files.end());
    return files;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, DumpsMatchTheScriptsExpectations) {
    const fs::path file = fs::path(TOON_SOURCE_DIR) / "tests/sim/scenarios" / (GetParam() + ".scn");
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    // The whole script is read into memory because it is used twice: once for its notes and once
    // as the simulator's input.
    text << in.rdbuf();

    app::sim::ScenarioNotes notes;
    std::string error;
    ASSERT_TRUE(app::sim::read_notes(text.str(), notes, error)) << file.filename() << ": " << error;
    ASSERT_FALSE(notes.expectations.empty()) << "a scenario without expectations";
    // The script's own options are combined with these two; the text itself reaches run() through
    // the stream below.
    auto options = app::sim::options_for(notes, {"--check", "-"}, error);
    ASSERT_TRUE(options) << error;

    std::istringstream script(text.str());
    std::ostringstream out, err;
    EXPECT_EQ(app::sim::run(*options, script, out, err), 0) << file.filename() << ":\n" << err.str();
    // The wording depends on the count: 1 gives "the expectation is met", 3 gives "all 3
    // expectations are met".
    const std::string all_met = notes.expectations.size() == 1
                                    ? "the expectation is met"
                                    : "all " + std::to_string(notes.expectations.size()) + " expectations are met";
    // The whole error output is compared, so an extra warning fails the scenario even if its
    // expectations are met.
    EXPECT_EQ(err.str(), "toon-merge sim: " + all_met + "\n");
    const std::string dumps = out.str();
    // Each dump is one line, so counting newlines shows that no dump is missing and nothing else
    // was printed.
    EXPECT_EQ(std::count(dumps.begin(), dumps.end(), '\n'), static_cast<long>(notes.dumps));
}

INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, ::testing::ValuesIn(scenario_files()),
                         [](const ::testing::TestParamInfo<std::string>& file) {
                             std::string name = file.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
