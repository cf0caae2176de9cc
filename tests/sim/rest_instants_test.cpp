// A way out (quit, pause, the home button) at every instant of a chain, 0.05 s apart: the game
// that comes back is always one the player saw at rest (the board before the shot with the
// trophies before it, or the chain's end with all its trophies), never a board with a toon lost
// or doubled; and the same shot played again earns its trophies once.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli_fixture.h"

namespace {

using cli_fixture::Cli;

// A 4 shot under a 4 that sits under an 8, beside a 16 at the top of the next column: 4 + 4,
// 8 + 8, 16 + 16, one 32 at the end, 32 trophies in all (4, 9 and 19).
const char* const kSetUp =
    "scene GAMEPLAY\n"
    "wait 0.3\n"
    "place 2 7 8\n"
    "place 1 7 16\n"
    "holder-toon 4\n"
    "shoot 2\n"
    "wait 1.5\n";  // the 4 landed under the 8: the board at rest, on disk
const char* const kShot = "holder-toon 4\nshoot 2\n";

struct Resumed {
    std::string board;  // the tiles of the first two tile rows, top first, as the dump shows them
    std::string trophies;
};

// The board and the stored trophy balance of each dump line.
std::vector<Resumed> dumps_of(const std::string& out) {
    std::vector<Resumed> dumps;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const std::string_view l(line);
        const size_t board = l.find("\"board\":");
        if (board == std::string_view::npos) continue;
        Resumed r;
        r.board = std::string(l.substr(board + 8, l.find("]]", board) + 2 - (board + 8)));
        const size_t trophies = l.find("\"AllTrophiesInGame\":");
        r.trophies = trophies == std::string_view::npos
                         ? std::string("0")
                         : std::string(l.substr(trophies + 20, l.find_first_of(",}", trophies) - (trophies + 20)));
        dumps.push_back(r);
    }
    return dumps;
}

const std::string kBefore =
    "[[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,16],[0,0,0,0,0,0,4,8],[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0]]";
const std::string kAfter =
    "[[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,32],[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0]]";

struct Way {
    const char* name;
    const char* leave;  // the way out, then how the game comes back
};
const Way kWays[] = {
    {"quit", "quit\nrestart\nscene GAMEPLAY\n"},
    // The pause writes the file; the process then dies without another write (the run ends), and
    // the next run reads what the pause left.
    {"pause", "pause\n"},
    {"home button", "click HomeButton\nwait 0.2\nscene GAMEPLAY\n"},
};

TEST_F(Cli, AWayOutAtAnyInstantOfAChainComesBackToARestAndTheShotPlayedAgainEarnsItsTrophiesOnce) {
    int before = 0, after = 0;
    for (const Way& way : kWays) {
        for (int step = 0; step <= 80; ++step) {
            const std::string instant = std::to_string(step * 0.05);
            SCOPED_TRACE(std::string(way.name) + " " + instant + " s after the shot");
            const std::string store = "--prefs '" + (dir / "store").string() + "' ";
            std::filesystem::remove(dir / "store");
            std::string script = kSetUp;
            script.append(kShot).append("wait ").append(instant).append("\n").append(way.leave);
            std::string resume = "wait 0.3\ndump\n";
            resume.append(kShot).append("wait 4\ndump\n");
            if (std::string(way.name) == "pause") {
                ASSERT_EQ(sim(store + "SCRIPT", script).code, 0);
                script = "scene GAMEPLAY\n";
            }
            const cli_fixture::Result r = sim(store + "SCRIPT", script + resume);
            ASSERT_EQ(r.code, 0) << r.err;
            const std::vector<Resumed> dumps = dumps_of(r.out);
            ASSERT_EQ(dumps.size(), 2u) << r.out;
            if (dumps[0].board == kBefore) {
                EXPECT_EQ(dumps[0].trophies, "0") << "the board before the shot came back with the shot's trophies";
                ++before;
            } else {
                EXPECT_EQ(dumps[0].board, kAfter) << "a board the game never rested at";
                EXPECT_EQ(dumps[0].trophies, "32") << "the chain's end came back without all its trophies";
                ++after;
            }
            EXPECT_EQ(dumps[1].trophies, "32") << "the shot played again is credited once";
        }
    }
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
}

}  // namespace
