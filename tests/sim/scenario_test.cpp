// Scenario scripts of tests/sim/scenarios, run through the simulator in this process. A
// script carries its own expectations in comment lines the simulator skips:
//   #! --board 4x5        options for the run
//   #> PATH VALUE         the latest dump above holds VALUE (JSON) at PATH ("board.2", ...)
//   #? PATH               the latest dump above has a value at PATH ("holder.0": a toon waits)
//   #- PATH               the latest dump above has no value at PATH
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sim/sim.h"
#include "json_path.h"

namespace {

namespace fs = std::filesystem;

struct Expectation {
    int line;
    size_t dump;  // index of the dump it checks
    std::string path, value;
    char kind = '>';  // '>' equals VALUE, '?' present, '-' absent
};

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
    text << in.rdbuf();

    std::vector<std::string> args;
    std::vector<Expectation> expectations;
    size_t dumps = 0;
    std::istringstream lines(text.str());
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "#!") {
            for (std::string w; words >> w;) args.push_back(w);
        } else if (first == "dump") {
            ++dumps;
        } else if (first == "#>" || first == "#?" || first == "#-") {
            Expectation e{number, dumps - 1, "", "", first[1]};
            words >> e.path;
            std::getline(words, e.value);
            ASSERT_GT(dumps, 0u) << "line " << number << ": an expectation before any dump";
            expectations.push_back(e);
        }
    }
    args.push_back("-");
    std::string error;
    auto options = app::sim::parse_options(args, error);
    ASSERT_TRUE(options) << error;

    std::istringstream script(text.str());
    std::ostringstream out, err;
    ASSERT_EQ(app::sim::run(*options, script, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    std::vector<std::string> output;
    std::istringstream out_lines(out.str());
    for (std::string line; std::getline(out_lines, line);) output.push_back(line);
    ASSERT_EQ(output.size(), dumps);
    ASSERT_FALSE(expectations.empty()) << "a scenario without expectations";
    for (const Expectation& e : expectations) {
        const std::string where = file.filename().string() + ":" + std::to_string(e.line) + ": ";
        auto got = json_path::at(output[e.dump], e.path);
        if (e.kind == '-') {
            EXPECT_FALSE(got) << where << e.path << " is " << *got << " in dump " << e.dump;
            continue;
        }
        ASSERT_TRUE(got) << where << "no " << e.path << " in dump " << e.dump;
        if (e.kind == '?') continue;
        EXPECT_EQ(json_path::compact(*got), json_path::compact(e.value))
            << where << e.path << " (dump " << e.dump << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, ::testing::ValuesIn(scenario_files()),
                         [](const ::testing::TestParamInfo<std::string>& file) {
                             std::string name = file.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
