// The board by keys: a column selected by key shows what a press on it shows, and a key's
// shot is the shot of a release over it, refused where a release is refused.
#include <string>
#include <vector>

#include "board_fixture.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "shell/key_play.h"

namespace board_test {
namespace {

namespace keys = platform::keys;

// What a player sees of a column's aim: the tiles showing a landing preview (with its
// picture), the guide line, and the column's selection.
struct Aim {
    std::vector<std::string> previews;
    bool line = false;
    float line_scale = 0;
    std::string selection;
    bool operator==(const Aim&) const = default;
};

void PrintTo(const Aim& a, std::ostream* os) {
    *os << "previews:";
    for (const std::string& p : a.previews) *os << " " << p;
    *os << " line:" << a.line << " scale:" << a.line_scale << " selection:" << a.selection;
}

struct Case {
    const char* name;
    std::vector<std::string> column;  // column 2, top down
    int holder;
};

class KeyPlay_ : public PlayScene, public ::testing::WithParamInterface<Case> {
protected:
    static constexpr int kColumn = 2;

    void set_up() {
        run.pointer_away();  // the touch run's pointer enters nothing in the key run
        load();
        start();
        for (const std::string& c : GetParam().column) fill(kColumn, c);
        hold(GetParam().holder);
        run.step();
    }
    Aim aim() {
        Aim a;
        for (NodeRef t : column(kColumn).children())
            if (t->sprite && t->sprite->visible) a.previews.push_back(t->name + "=" + t->sprite->picture);
        Node* line = shooter(kColumn).ShootingToturialLineObj.get();
        a.line = line->sprite->visible;
        a.line_scale = line->local_scale().y;
        if (Node* s = shooter(kColumn).CurrentSelectedColumTile.get()) a.selection = s->name;
        return a;
    }
    void key(int code) {
        run.key(code);
        run.step();
    }
    // After the shot: the column, the holder and the sounds.
    std::string after_shot() {
        std::string out;
        for (const std::string& s : sounds()) out += s + " ";
        run.run_seconds(2.5);
        out += "| " + col(kColumn) + " |";
        for (const std::string& s : sounds()) out += " " + s;
        return out;
    }
};

TEST_P(KeyPlay_, TheSelectedColumnShowsAndShootsAsAPressAndReleaseOverIt) {
    set_up();
    sounds();
    press(kColumn);
    const Aim by_touch = aim();
    release();
    const std::string touch_shot = after_shot();

    set_up();
    sounds();
    key(keys::digit(kColumn + 1));
    const Aim by_key = aim();
    key(keys::kSpace);
    const std::string key_shot = after_shot();

    EXPECT_EQ(by_key, by_touch);
    EXPECT_EQ(key_shot, touch_shot);
    EXPECT_TRUE(::KeyPlay::instance().shown());
}

INSTANTIATE_TEST_SUITE_P(Columns, KeyPlay_,
                         ::testing::Values(Case{"Empty", {}, 4}, Case{"TopThreeFull", {"16 8 32"}, 4},
                                           Case{"OnlyTheBottomEmpty", {"2 4 8 16 32 64 128 ."}, 4},
                                           Case{"FullWithAnEqualBottom", {"2 4 8 16 32 64 128 256"}, 256},
                                           Case{"FullWithAnotherBottom", {"2 4 8 16 32 64 128 256"}, 512},
                                           Case{"AMergeBelowTheLanding", {"8 4 . . . . . ."}, 4}),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

class KeyBoard : public PlayScene {
protected:
    void key(int code) {
        run.key(code);
        run.step();
    }
    std::vector<platform::KeyMark> marks() {
        std::vector<platform::KeyMark> out;
        ::KeyPlay::instance().marks(out);
        return out;
    }
};

// Where a release shoots nothing, the key shoots nothing either, and plays what it plays.
TEST_F(KeyBoard, KeysAreRefusedWhereAReleaseIsRefused) {
    struct Refusal {
        const char* name;
        bool* gate;
        bool value;
    };
    for (const Refusal r : {Refusal{"shots closed", &AppController::IsClickSeriveOn, false},
                            Refusal{"a merge chain runs", &AppController::IsFatchingStop, true}}) {
        SCOPED_TRACE(r.name);
        std::string results[2];
        for (int by_key = 0; by_key < 2; ++by_key) {
            load();
            start();
            fill(1, "4");
            hold(8);
            sounds();
            *r.gate = r.value;
            if (by_key) {
                key(keys::digit(2));
                key(keys::kEnter);
            } else {
                shoot(1);
            }
            results[by_key] = col(1) + " |";
            for (const std::string& s : sounds()) results[by_key] += " " + s;
            results[by_key] += " | " + std::to_string(holder_numbers().size());
        }
        EXPECT_EQ(results[1], results[0]);
        EXPECT_EQ(results[1].rfind("4 . . . . . . . |", 0), 0u) << results[1];
    }
}

// The selection starts in the middle, moves one column a key and stays at the edges and
// where the player left it; digits past the board choose nothing.
TEST_F(KeyBoard, TheSelectionStartsInTheMiddleAndStaysWhereItIsLeft) {
    start();
    EXPECT_TRUE(marks().empty());  // nothing before a key
    key(keys::kUp);                // no column move, but a key was used
    EXPECT_EQ(::KeyPlay::instance().column(), 2);
    ASSERT_EQ(marks().size(), 1u);
    struct Step {
        int key, column;
    };
    for (const Step s : {Step{keys::kLeft, 1}, Step{keys::kLeft, 0}, Step{keys::kLeft, 0}, Step{keys::digit(5), 4},
                         Step{keys::kRight, 4}, Step{keys::digit(9), 4}, Step{keys::kPadLeft, 3}}) {
        key(s.key);
        EXPECT_EQ(::KeyPlay::instance().column(), s.column) << s.key;
        EXPECT_TRUE(shooter(s.column).CurrentSelectedColumTile.alive()) << s.key;
    }
    // A touch takes the rings away and the key's selection with it; the column stays.
    run.pointer_to({1, 1});
    run.pointer_down();
    run.step();
    EXPECT_TRUE(marks().empty());
    EXPECT_FALSE(::KeyPlay::instance().shown());
    EXPECT_FALSE(shooter(3).CurrentSelectedColumTile.alive());
    run.pointer_up();
    run.step();
    key(keys::kRight);
    EXPECT_EQ(::KeyPlay::instance().column(), 4);
}

// After a shot, the selected column shows the next toon's landing once shots open again.
TEST_F(KeyBoard, TheSelectionShowsTheNextLandingAfterAShot) {
    start();
    key(keys::digit(1));
    key(keys::kSpace);
    run.run_seconds(1.5);
    EXPECT_EQ(col(0), "2 . . . . . . .");
    EXPECT_EQ(shooter(0).CurrentSelectedColumTile, tile(0, 6));
    EXPECT_TRUE(tile(0, 6)->sprite->visible);
    EXPECT_FALSE(tile(0, 6)->sprite->picture.empty());
}

}  // namespace
}  // namespace board_test
