// One frame of a backend that shows the game: what the backend is asked for and told, and when.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/placement.h"
#include "platform/view.h"

using namespace platform;

namespace {

// A backend that writes down every call.
struct Recorder : Backend {
    // One entry per call, in the order made, so a test can compare the whole traffic of a frame,
    // order included, in a single expectation.
    std::vector<std::string> calls;
    InputState next;
    InputState gather_input() override {
        calls.push_back("input");
        // The copy is taken before the keys are cleared, so a key put into next goes down in one
        // frame only, while anything else set in next is reported again in later frames.
        InputState s = next;
        next.keys_down.clear();
        return s;
    }
    // Only the size is noted; the position is checked through the placements that the draw hook
    // collects. The pixels are not read, so the hook's single pixel can stand for a box of any
    // size.
    void put_pixels(const PixelBox& b, const uint8_t*) override {
        calls.push_back("put " + std::to_string(b.w) + "x" + std::to_string(b.h));
    }
    void present() override { calls.push_back("present"); }
    void play_clip(const PlayedSound& s) override { calls.push_back("clip " + s.clip); }
    void set_music(const std::vector<PlayedSound>& music) override {
        std::string line = "music";
        // The volume is noted in tenths, cut to a whole number: 0.5 gives "@5" and 0.2 gives "@2".
        for (const PlayedSound& m : music) line += " " + m.clip + "@" + std::to_string(static_cast<int>(m.volume * 10));
        calls.push_back(line);
    }
    std::unique_ptr<PrefsStorage> prefs_storage() override { return nullptr; }
    bool open_address(const std::string& a) override {
        calls.push_back("open " + a);
        return true;
    }
    double now() const override { return 0; }
    void quit() override { calls.push_back("quit"); }
};

// Quits the game when the back key goes down, as the menu does.
struct QuitOnBack : ScriptOf<QuitOnBack> {
    void on_update() override {
        if (engine().input().back_key_down()) engine().quit();
    }
};

// Each test gets a new fixture, so the log and the placements start empty. A test's runner is a
// local and is gone before TearDown, while backend, which one test hands to the engine, still
// exists when TearDown resets the process.
struct FrameRunnerTest : ::testing::Test {
    void SetUp() override {
        reset_process();
        // Draws only in frames whose number is odd: the whole screen then, at its place.
        game.draw = [this](const DrawList& list, const Placement& where, const PutPixels& put) {
            // Static, so the pointer given to put stays valid after the hook returns.
            static const uint8_t pixel[4] = {};
            // Noted before the odd-frame check, so placements counts the calls of the hook, not
            // the pictures put.
            placements.push_back(where);
            if (engine().frame_count() % 2 == 1) put({where.game.x, where.game.y, list.screen_w, list.screen_h}, pixel);
        };
    }
    void TearDown() override { reset_process(); }
    // Empties the log while returning it, so the next expectation covers only the calls made
    // since.
    std::vector<std::string> take() { return std::exchange(backend.calls, {}); }

    Recorder backend;
    GameHooks game;
    std::vector<Placement> placements;
};

TEST_F(FrameRunnerTest, InputFrameSoundsThenThePictureAndMusicOnlyWhenItChanges) {
    engine().view().screen().width = 8;
    engine().view().screen().height = 16;
    NodeRef source = engine().create("Music");
    source->audio = AudioSource{};
    source->audio->clip = "music/menu";
    source->audio->loop = true;
    source->audio->playing = true;
    source->audio->volume = 0.5f;
    FrameRunner runner(backend, game);

    // Frame 1 is odd: a picture is put and run returns true. The music is told because this is the
    // first time the backend hears of it.
    EXPECT_TRUE(runner.run(1.0 / 60));
    EXPECT_EQ(take(), (std::vector<std::string>{"input", "music music/menu@5", "put 8x16", "present"}));

    // Asked for between frames, the one-shot goes out in the next run, after the input. The music
    // has not changed, so no "music" entry appears.
    engine().audio().play_one_shot(source, "sfx/pop");
    EXPECT_FALSE(runner.run(1.0 / 60));  // an even frame: nothing drawn, still presented
    EXPECT_EQ(take(), (std::vector<std::string>{"input", "clip sfx/pop", "present"}));

    source->audio->volume = 0.2f;
    runner.run(1.0 / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"input", "music music/menu@2", "put 8x16", "present"}));
    EXPECT_EQ(runner.draw_list().screen_w, 8);
}

TEST_F(FrameRunnerTest, APlacedGameGetsTheGameBoxAsItsScreenAndDrawsAtItsPlace) {
    FrameRunner runner(backend, game);
    runner.run(1.0 / 60);
    ASSERT_EQ(placements.size(), 1u);  // unplaced: the picture is the screen
    EXPECT_EQ(placements[0].window_w, engine().view().screen().width);
    EXPECT_FALSE(placements[0].has_bars());

    // The screen changes at once, before another frame runs: 700 * 3 / 4 = 525 wide.
    runner.place(place_game(1000, 700));
    EXPECT_EQ(engine().view().screen().width, 525);
    EXPECT_EQ(engine().view().screen().height, 700);
    take();
    // Frame 2 is even and only presents, frame 3 puts the picture. The hook runs in both, which
    // with the unplaced first frame makes three placements.
    runner.run(1.0 / 60);
    runner.run(1.0 / 60);
    ASSERT_EQ(placements.size(), 3u);
    EXPECT_EQ(placements[2].window_w, 1000);
    EXPECT_EQ(placements[2].game.x, 237);
    EXPECT_EQ(runner.draw_list().screen_w, 525);
    EXPECT_EQ(take(), (std::vector<std::string>{"input", "present", "input", "put 525x700", "present"}));
}

// A window up to 3:4 shows the game over all of it; a wider one in a 3:4 strip in the middle.
TEST(Placement, TheGameFillsAPortraitWindowAndIsAStripInTheMiddleOfAWideOne) {
    struct Case {
        int w, h;
        PixelBox game;
    };
    // For 1000x700 the strip is 525 wide and its left edge (1000 - 525) / 2 = 237.5 is cut to 237;
    // for 1001 it is exactly 238. 600x800 is just 3:4 and has no bars, and an empty window still
    // gets a 1x1 box.
    for (const Case& c :
         {Case{540, 960, {0, 0, 540, 960}}, Case{400, 900, {0, 0, 400, 900}}, Case{600, 800, {0, 0, 600, 800}},
          Case{1000, 700, {237, 0, 525, 700}}, Case{1001, 700, {238, 0, 525, 700}},
          Case{1920, 1080, {555, 0, 810, 1080}}, Case{0, 0, {0, 0, 1, 1}}}) {
        const Placement p = place_game(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(p.game.x, c.game.x);
        EXPECT_EQ(p.game.y, c.game.y);
        EXPECT_EQ(p.game.w, c.game.w);
        EXPECT_EQ(p.game.h, c.game.h);
        EXPECT_EQ(p.has_bars(), c.game.w < std::max(1, c.w));
        // The cut left edge can put the centre half a pixel off, hence the tolerance: 500 - 237 =
        // 263 against 262.5.
        const Vec2 centre = window_to_game(p, {static_cast<float>(p.window_w) / 2, 10});
        EXPECT_NEAR(centre.x, static_cast<float>(p.game.w) / 2, 1.0f);
    }
}

TEST_F(FrameRunnerTest, AGameThatQuitsInAFrameEndsItThere) {
    engine().create("Menu")->add_script<QuitOnBack>();
    FrameRunner runner(backend, game);
    runner.run(1.0 / 60);
    take();
    backend.next.keys_down.push_back(kBackKey);
    // Frame 2 is even, so no picture was due and false alone proves little; the absent "present"
    // shows that the frame ended at the quit.
    EXPECT_FALSE(runner.run(1.0 / 60));
    EXPECT_EQ(take(), (std::vector<std::string>{"input", "quit"}));
    EXPECT_TRUE(engine().quit_requested());
}

TEST_F(FrameRunnerTest, AddressesTheGameOpensGoToTheBackend) {
    // No runner takes part: the engine reaches the backend registered here, and the address
    // arrives without a frame being run.
    use_backend(backend);
    engine().open_address("https://example.com/a");
    engine().open_address("file:///etc/passwd");  // refused by the engine, never handed on
    EXPECT_EQ(take(), (std::vector<std::string>{"open https://example.com/a"}));
}

}  // namespace
