// One game, one writer: while a game holds its data folder, a second `toon-merge play` on the
// same folder says so and exits with status 3 before it opens the store or the log; once the
// first has gone (also by a kill), the folder is free again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/backends/posix/folder_lock.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Instances : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "toon-instances-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        data_ = dir_ / "data";
        fs::create_directory(data_);
        std::ofstream(data_ / "prefs") << "toon-merge prefs 1\ni\tAllTrophiesInGame\t28\nend\t1\n";
        std::ofstream(data_ / "toon-merge.log") << "the first game's log\n";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // A second game on the folder, with no display to open a window on.
    int second_game(std::string& err) const {
        const std::string command = "SDL_VIDEODRIVER=dummy '" + std::string(TOON_BINARY) + "' play --data-dir '" +
                                    data_.string() + "' --exit-after-first-frame 2>'" + (dir_ / "err").string() +
                                    "' >/dev/null";
        const int status = std::system(command.c_str());
        err = read(dir_ / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir_, data_;
};

TEST_F(Instances, ASecondGameOnAHeldFolderSaysSoAndLeavesTheStoreAndTheLogAlone) {
    std::string err;
    {
        platform::FolderLock first;
        std::string why;
        ASSERT_EQ(first.take(data_.string(), why), platform::FolderLock::Result::Held) << why;
        const auto prefs_time = fs::last_write_time(data_ / "prefs");
        const int code = second_game(err);
        if (err.find("not available in this build") != std::string::npos) GTEST_SKIP() << "no window in this build";
        EXPECT_EQ(code, 3) << err;
        EXPECT_NE(err.find("Toon Merge is already open"), std::string::npos) << err;
        EXPECT_EQ(read(data_ / "prefs"), "toon-merge prefs 1\ni\tAllTrophiesInGame\t28\nend\t1\n");
        EXPECT_EQ(fs::last_write_time(data_ / "prefs"), prefs_time);
        EXPECT_EQ(read(data_ / "toon-merge.log"), "the first game's log\n");
        size_t entries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(data_)) ++entries;
        EXPECT_EQ(entries, 2u) << "the second game made a file in the folder";
    }
    // The first game has gone: the folder is free (no window here, so the game stops there).
    EXPECT_NE(second_game(err), 3) << err;
}

TEST_F(Instances, AKilledGameLeavesItsFolderFree) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::FolderLock lock;
        std::string why;
        const char told = lock.take(data_.string(), why) == platform::FolderLock::Result::Held ? 'y' : 'n';
        if (::write(ready[1], &told, 1) != 1) _exit(1);
        ::pause();
        _exit(0);
    }
    char told = 0;
    ASSERT_EQ(::read(ready[0], &told, 1), 1);
    ASSERT_EQ(told, 'y');
    platform::FolderLock second;
    std::string why;
    EXPECT_EQ(second.take(data_.string(), why), platform::FolderLock::Result::Taken);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(second.take(data_.string(), why), platform::FolderLock::Result::Held) << why;
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
