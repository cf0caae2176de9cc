// SIGKILL at chosen frames of a chain and of the great-job count, each run resuming from the
// store the run before left. A child plays a scenario on the simulator's session with its
// store on disk and kills itself after a given frame; the parent reads the store it left. The
// store must be a state the game passed through at rest (the board before the shot with the
// trophies before it, or the chain's end with all of them), the same shot played again after
// a kill must earn its trophies once, and a claimed award must be kept whatever the moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/sim.h"
#include "platform/prefs.h"

namespace {

using platform::Prefs;
using Store = std::map<std::string, Prefs::Value>;

// Runs `lines` in a child process on the store at `path`, then kills it with SIGKILL after
// `frames` more frames (none: the child quits the app and exits). Returns "" or what failed.
std::string run_child(const std::string& path, const std::vector<std::string>& lines, std::optional<int> frames) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return "cannot fork";
    if (child == 0) {
        app::sim::Options options;
        options.prefs_file = path;
        options.scene = "GAMEPLAY";
        options.dumps = false;
        std::ostringstream out;
        app::sim::Session session(options, out);
        std::string error;
        bool broken = false;
        if (!session.start(error)) _exit(10);
        for (const std::string& line : lines)
            if (!session.execute(line, error, broken)) _exit(11);
        if (!frames) {
            if (!session.execute("quit", error, broken)) _exit(12);
            _exit(0);
        }
        if (*frames > 0 && !session.execute("frames " + std::to_string(*frames), error, broken)) _exit(13);
        ::kill(::getpid(), SIGKILL);
        _exit(14);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return "lost the child";
    if (frames) return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? "" : "the child was not killed";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "the child failed, status " + std::to_string(status);
}

Store read_store(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<Store> store = Prefs::parse(text.str());
    EXPECT_TRUE(store) << "the store on disk does not parse";
    return store.value_or(Store{});
}

int int_of(const Store& s, const std::string& key) {
    const auto it = s.find(key);
    const int* v = it == s.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : 0;
}

// The board as its saved entries, "<tile name>,<toon id>" in key order.
std::string board_of(const Store& s) {
    std::string b;
    for (const auto& [key, value] : s)
        if (key.rfind("GridTile", 0) == 0) b += std::get<std::string>(value) + " ";
    return b;
}

class ChainKill : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "toon-chain-kill-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "prefs").string();
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path dir_;
    std::string path_;
};

// A 4 shot under a 4 under an 8, beside a 16: 4 + 4, 8 + 8, 16 + 16; one 32 and 32 trophies.
const std::vector<std::string> kSetUp = {"wait 0.3",      "place 2 7 8", "place 1 7 16",
                                         "holder-toon 4", "shoot 2",     "wait 1.5"};
const std::vector<std::string> kShot = {"wait 0.3", "holder-toon 4", "shoot 2"};
const char* const kBefore = "GridTile_c1_r7,3 GridTile_c2_r7,2 GridTile_c2_r6,1 ";
const char* const kAfter = "GridTile_c2_r7,4 ";

TEST_F(ChainKill, AKillInAChainLeavesARestAndTheSameShotAgainEarnsItsTrophiesOnce) {
    ASSERT_EQ(run_child(path_, kSetUp, std::nullopt), "");
    const Store set_up = read_store(path_);
    ASSERT_EQ(board_of(set_up), kBefore);
    ASSERT_EQ(int_of(set_up, "AllTrophiesInGame"), 0);
    const std::string kept = (dir_ / "set-up").string();
    std::filesystem::copy_file(path_, kept);

    int before = 0, after = 0;
    // Frames after the shot's release: the flight, each link of the chain, its end (about 4 s).
    for (int frame = 0; frame <= 250; frame += 5) {
        SCOPED_TRACE("killed " + std::to_string(frame) + " frames after the shot");
        std::filesystem::copy_file(kept, path_, std::filesystem::copy_options::overwrite_existing);
        // Killed in the shot, and while it has not reached the disk, twice more in the same
        // shot played again; then played out.
        bool done = false;
        for (int kill = 0; kill < 3 && !done; ++kill) {
            ASSERT_EQ(run_child(path_, kShot, frame), "");
            const Store left = read_store(path_);
            if (board_of(left) == kBefore) {
                EXPECT_EQ(int_of(left, "AllTrophiesInGame"), 0) << "the board before the shot with the shot's trophies";
                ++before;
            } else {
                EXPECT_EQ(board_of(left), kAfter) << "a board the game never rested at";
                EXPECT_EQ(int_of(left, "AllTrophiesInGame"), 32) << "the chain's end without all its trophies";
                ++after;
                done = true;
            }
        }
        if (!done) {
            std::vector<std::string> play = kShot;
            play.push_back("wait 4.5");
            ASSERT_EQ(run_child(path_, play, std::nullopt), "");
        }
        const Store end = read_store(path_);
        EXPECT_EQ(board_of(end), kAfter);
        EXPECT_EQ(int_of(end, "AllTrophiesInGame"), 32) << "the shot's trophies, once";
    }
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
}

// A 4096 shot under a 4096: the 8192 opens the great-job dialog with an award of 80, counted
// up in 16 steps of 0.02 s after the claim.
TEST_F(ChainKill, AKillDuringTheGreatJobCountKeepsTheWholeAwardOnce) {
    ASSERT_EQ(run_child(path_, {"set-int CashValue 100", "wait 0.3"}, std::nullopt), "");
    const std::string kept = (dir_ / "set-up").string();
    std::filesystem::copy_file(path_, kept);
    for (int frame = 0; frame <= 30; frame += 3) {
        SCOPED_TRACE("killed " + std::to_string(frame) + " frames after the claim");
        std::filesystem::copy_file(kept, path_, std::filesystem::copy_options::overwrite_existing);
        const std::vector<std::string> claim = {"wait 0.3", "place 2 7 4096", "holder-toon 4096",
                                                "shoot 2",  "wait 5",         "click ClaimButton"};
        ASSERT_EQ(run_child(path_, claim, frame), "");
        EXPECT_EQ(int_of(read_store(path_), "CashValue"), 180) << "the award is the player's from the claim";
        // The next run: the count is not shown again and the award is not paid twice.
        ASSERT_EQ(run_child(path_, {"wait 3"}, std::nullopt), "");
        EXPECT_EQ(int_of(read_store(path_), "CashValue"), 180);
    }
}

}  // namespace
