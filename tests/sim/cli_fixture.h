// Running the toon-merge program as a shell runs it, in a temporary folder of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace cli_fixture {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string out, err;
};

class Cli : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "toon-sim-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // Runs the binary with these arguments after "sim"; SCRIPT in them is replaced by a file
    // holding `script`, FOLDER by a folder; `env` goes before the command (VAR=value ...).
    Result sim(const std::string& args, const std::string& script = "", const std::string& env = "") const {
        std::string line = args;
        if (size_t at = line.find("FOLDER"); at != std::string::npos) line.replace(at, 6, dir.string());
        if (size_t at = line.find("SCRIPT"); at != std::string::npos)
            line.replace(at, 6, write("script.scn", script).string());
        return toon_merge("sim " + line, env);
    }
    // Runs the binary with these arguments; `env` goes before the command (VAR=value ...).
    Result toon_merge(const std::string& args, const std::string& env = "") const {
        const std::string command = env + " '" + TOON_BINARY + "' " + args + " >'" + (dir / "out").string() + "' 2>'" +
                                    (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(dir / "out"), read(dir / "err")};
    }
};

}  // namespace cli_fixture
