// What a worker process sends back: a game's result as one line, read back exactly, and
// what is not such a line refused.
#include "app/bot/jobs.h"

#include <gtest/gtest.h>

namespace {

using app::bot::End;
using app::bot::GameResult;
using app::bot::parse_result_line;
using app::bot::result_line;

// Three shapes of result go through: one with its tools and figures filled, one stuck with a state
// text, and one left at its defaults. The time is compared with ==, so the line must carry enough
// digits to give back the same double.
TEST(ResultLine, ReadsBackExactly) {
    GameResult over;
    over.game = 9999;
    over.shots = 286;
    over.score = 9992;
    over.largest_toon = 2048;
    over.game_seconds = 481.0 + 1.0 / 3.0;  // no short decimal form
    over.end = End::GameOver;
    over.tools = {1, 2, 3, 4, 5, 6, 7};
    GameResult stuck;
    stuck.end = End::Stuck;
    stuck.game_seconds = 0.1;
    stuck.stuck_state = "IsClickSeriveOn=0 IsFatchingStop=1 stack=0";
    GameResult empty;
    for (const GameResult& r : {over, stuck, empty}) {
        const std::string line = result_line(r);
        EXPECT_EQ(line.back(), '\n');
        // find gives the first newline, so with the check above it is also the only one.
        EXPECT_EQ(line.find('\n'), line.size() - 1);
        const auto back = parse_result_line(line);
        ASSERT_TRUE(back) << line;
        EXPECT_EQ(*back, r) << line;
    }
}

TEST(ResultLine, AStuckStateStaysOnItsLine) {
    GameResult r;
    r.end = End::Stuck;
    r.stuck_state = "two\nlines";
    const auto back = parse_result_line(result_line(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stuck_state, "two lines");
}

TEST(ResultLine, RefusesWhatIsNotOne) {
    GameResult r;
    r.shots = 12;
    const std::string good = result_line(r);
    // In order: nothing, a good line without its newline, too few fields, letters for numbers, and
    // an end value outside the enum.
    for (const std::string& bad :
         {std::string(), good.substr(0, good.size() - 1), std::string("1 2 3\n"),
          std::string("a b c d e f g h i j k l m \n"), std::string("0 1 2 3 9 5.0 0 0 0 0 0 0 0 \n")})  // end 9 is none
        EXPECT_FALSE(parse_result_line(bad)) << bad;
}

}  // namespace
