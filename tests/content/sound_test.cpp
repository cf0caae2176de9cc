/*
 * Checks the synthesised sounds sample by sample, and the bank that makes them while the game
 * runs. A ClipMaker builds one clip in small steps; SoundBank works through the clips in their
 * order of need, either in slices on the calling thread or on a worker, and hands out finished
 * ones as shared pointers. Scene changes make it drop a tune or make it again. Checksums of the
 * samples tie the ways of making together: whichever is used, a clip must come out the same.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "content/sound.h"
#include "content/sound_bank.h"

namespace content {
namespace {

// Names are lookup keys and must match letter for letter, odd spellings included.
const std::vector<std::string> kClips = {
    "UIButtonClickSound", "TileTapeClikSound", "MergedTooenSound", "MagicAppluSound", "RateDbSound", "RedeemDbSound",
    "InapDBSound",        "GreatJobSound",     "GameOverSound",    "music/splash",    "music/menu",  "music/play"};

// The clips as the game made them when it kept them as float samples, each float v stored as
// lrint(v * 32767). (The sums depend on the C library's sin and exp; glibc gives these with
// and without FMA.)
const std::map<std::string, uint64_t> kChecksums = {
    {"GameOverSound", 0x81c32428daaa020full},      {"GreatJobSound", 0x5f1c3ba2a491ac42ull},
    {"InapDBSound", 0x6575bea56881e1d1ull},        {"MagicAppluSound", 0x075baf035be27945ull},
    {"MergedTooenSound", 0xca671b7b01dd7c5aull},   {"RateDbSound", 0xe0939abc15abd9b3ull},
    {"RedeemDbSound", 0xff76a4271b74f6c6ull},      {"TileTapeClikSound", 0x4e825f2633c23e6bull},
    {"UIButtonClickSound", 0x9a640f7c9163fc91ull}, {"music/menu", 0xa0da607552b2b871ull},
    {"music/play", 0xfd5494302d96fdbeull},         {"music/splash", 0x72bb9f666e4f9bf0ull},
};

// FNV-1a over the samples' bytes, low byte first.
uint64_t checksum(const std::vector<int16_t>& samples) {
    // The table above was made with this starting value and this byte order; changing either
    // changes every checksum.
    uint64_t h = 1469598103934665603ull;
    for (int16_t s : samples) {
        // Through uint16_t a negative sample gives just its two bytes: -1 becomes 0xffff, hashed
        // as ff and ff. Splitting by shifts gives the same sum on machines of either byte order.
        const auto u = static_cast<uint16_t>(s);
        h = (h ^ (u & 0xffu)) * 1099511628211ull;
        h = (h ^ (u >> 8)) * 1099511628211ull;
    }
    return h;
}

TEST(Sound, EveryClipHasSamplesWithinRange) {
    const std::vector<std::string> names = clip_names();
    for (const std::string& expected : kClips) {
        EXPECT_TRUE(has_clip(expected)) << expected;
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
    for (const std::string& name : names) {
        const Pcm pcm = make_clip(name);
        ASSERT_FALSE(pcm.samples.empty()) << name;
        EXPECT_EQ(pcm.rate, 44100) << name;
        int peak = 0;
        // Widened to int first, so that -32768 counts as 32768. It is the one value the limit
        // below refuses, as it has no positive counterpart.
        for (int16_t v : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LE(peak, 32767) << name;
        EXPECT_GT(peak, 0.1 * kPcmFullScale) << name << " is silent";
        // rfind with position 0 matches only at the start, so this tests for the prefix "music/".
        // Just the tunes loop.
        bool tune = name.rfind("music/", 0) == 0;
        EXPECT_EQ(pcm.loop, tune) << name;
        double seconds = static_cast<double>(pcm.samples.size()) / pcm.rate;
        // The limits are met exactly: 352800 samples at 44100 a second are 8 s, and 705600 are 16
        // s.
        if (tune) {
            EXPECT_GE(seconds, 8.0) << name;
            EXPECT_LE(seconds, 16.0) << name;
            // Seamless: the end runs into the start without a jump.
            EXPECT_LT(std::abs(pcm.samples.back() - pcm.samples.front()), 0.05 * kPcmFullScale) << name;
        } else {
            EXPECT_LT(seconds, 3.0) << name;
            // An effect that began or ended far from zero would be heard as a click.
            EXPECT_LT(std::abs(pcm.samples.front()), 0.01 * kPcmFullScale) << name;
            EXPECT_LT(std::abs(pcm.samples.back()), 0.01 * kPcmFullScale) << name;
        }
    }
}

// Made in blocks, the clips are the same sounds to the last sample.
TEST(Sound, ClipsAreTheSamplesTheGameAlwaysPlayed) {
    const std::map<std::string, size_t> lengths = {
        {"GameOverSound", 88200},     {"GreatJobSound", 66150}, {"InapDBSound", 19845},   {"MagicAppluSound", 44100},
        {"MergedTooenSound", 33075},  {"RateDbSound", 39690},   {"RedeemDbSound", 19845}, {"TileTapeClikSound", 5292},
        {"UIButtonClickSound", 2205}, {"music/menu", 529200},   {"music/play", 705600},   {"music/splash", 352800},
    };
    // The length is checked apart from the checksum, so a failure tells a clip cut short from one
    // whose samples changed.
    for (const std::string& name : kClips) {
        const Pcm pcm = make_clip(name);
        EXPECT_EQ(pcm.samples.size(), lengths.at(name)) << name;
        EXPECT_EQ(checksum(pcm.samples), kChecksums.at(name)) << name;
    }
}

// The counts agree with blocks of 2048 samples: 33075 / 2048 is a little over 16, so 17 blocks,
// the last one partly filled, and two passes make 34.
TEST(Sound, ClipMakerGoesBlockByBlockThroughTwoPasses) {
    ClipMaker maker("MergedTooenSound");  // 33075 samples: 17 blocks a pass
    EXPECT_EQ(maker.blocks_left(), 34u);
    size_t steps = 0;
    while (!maker.done()) {
        EXPECT_TRUE(maker.take().samples.empty()) << "a clip is handed out only once it is made";
        const size_t before = maker.blocks_left();
        maker.step();
        ++steps;
        EXPECT_EQ(maker.blocks_left(), before - 1);
    }
    EXPECT_EQ(steps, 34u);
    // step() returns whether the clip is done, so a caller may step once too often without harm.
    EXPECT_TRUE(maker.step()) << "stepping a finished maker changes nothing";
    EXPECT_EQ(maker.take().samples, make_clip("MergedTooenSound").samples);

    // A looping tune first moves the notes that wrap round from its end on, a block's worth
    // of work at a time: each of those steps counts too.
    ClipMaker tune("music/menu");  // 529200 samples: 259 blocks a pass
    const size_t tune_steps = tune.blocks_left();
    // Two passes alone would be 518 steps; the excess is the work on the wrapped notes.
    EXPECT_GT(tune_steps, 2u * 259u);
    size_t taken = 0;
    for (; !tune.done(); ++taken) {
        const size_t before = tune.blocks_left();
        tune.step();
        // Stops the test at the first step that does not count down, so the loop cannot run on for
        // ever.
        ASSERT_EQ(tune.blocks_left(), before - 1) << "at step " << taken;
    }
    EXPECT_EQ(taken, tune_steps);

    // An unknown name gives a maker that is done from the start and an empty clip without a loop,
    // not an error.
    ClipMaker unknown("NoSuchSound");
    EXPECT_TRUE(unknown.done());
    EXPECT_EQ(unknown.blocks_left(), 0u);
    const Pcm none = unknown.take();
    EXPECT_TRUE(none.samples.empty());
    EXPECT_FALSE(none.loop);
    EXPECT_FALSE(has_clip("NoSuchSound"));
}

// Where there are no threads: slices on the calling thread, in the order of need.
TEST(SoundBank, SlicesMakeEveryClipInTheOrderOfNeed) {
    const std::vector<std::string>& order = SoundBank::order_of_need();
    // Sorted copies are compared, so a clip missing from the order or listed twice shows, while
    // the order itself stays free.
    std::vector<std::string> sorted_order = order, names = clip_names();
    std::sort(sorted_order.begin(), sorted_order.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(sorted_order, names) << "the bank makes every clip once";
    EXPECT_EQ(order[0], "UIButtonClickSound");
    EXPECT_EQ(order[1], "music/splash");

    SoundBank bank;
    EXPECT_EQ(bank.ready("UIButtonClickSound"), nullptr);
    std::vector<std::string> seen;
    size_t slices = 0;
    // make_blocks() returns true once nothing is left, and then the body does not run. Clips
    // finished by that last slice are therefore gathered in the loop after it.
    while (!bank.make_blocks(8)) {
        ++slices;
        for (const std::string& name : order)
            if (bank.ready(name) && std::find(seen.begin(), seen.end(), name) == seen.end()) seen.push_back(name);
        // A bank that made no progress would otherwise keep the loop going for ever.
        ASSERT_LT(slices, 10000u);
    }
    for (const std::string& name : order)
        if (std::find(seen.begin(), seen.end(), name) == seen.end()) seen.push_back(name);
    EXPECT_EQ(seen, order);
    // Two passes over the twelve clips are 1876 blocks of 2048 samples, which takes more than 230
    // slices of 8.
    EXPECT_GT(slices, 100u) << "slices are small";

    size_t bytes = 0;
    for (const std::string& name : order) {
        std::shared_ptr<const Pcm> pcm = bank.ready(name);
        ASSERT_NE(pcm, nullptr) << name;
        EXPECT_EQ(pcm, bank.ready(name)) << name << " is made once and kept";
        // at() throws for a name not in the table, so a new clip needs its checksum there.
        EXPECT_EQ(checksum(pcm->samples), kChecksums.at(name)) << name;
        bytes += pcm->samples.size() * sizeof(int16_t);
    }
    // With every clip kept, this is 1906002 samples of two bytes, 3812004 bytes.
    EXPECT_EQ(bank.bytes(), bytes);
    EXPECT_EQ(bank.ready("NoSuchSound"), nullptr);
    EXPECT_TRUE(bank.make_blocks(1)) << "nothing more to make";
}

// The first argument is what the frame took, the second the time since the frame before. Each of
// the first two calls leaves half of the smallest slice before one limit, which is too little to
// start on.
TEST(SoundBank, AFrameThatRanLongGetsNoSlice) {
    using std::chrono::milliseconds;
    SoundBank bank;
    const auto half_a_slice = SoundBank::kSmallestSlice / 2;
    // A frame that took its budget, a frame that came late after the one before.
    bank.make_after_frame(SoundBank::kFrameBudget - half_a_slice, milliseconds(17));
    bank.make_after_frame(milliseconds(2), SoundBank::kLongestFrameGap - half_a_slice);
    EXPECT_EQ(bank.blocks_made(), 0u);
    // A short frame at about 60 frames a second has room on both counts, so work begins.
    bank.make_after_frame(milliseconds(2), milliseconds(17));
    EXPECT_GT(bank.blocks_made(), 0u);
}

TEST(SoundBank, TheSplashTuneGoesWithTheSplash) {
    SoundBank bank;
    // The click needs 4 blocks and the tune at least 2 * 173 = 346, so 400 finish both but not the
    // whole bank.
    bank.make_blocks(400);  // the click and the splash's tune, and more
    ASSERT_NE(bank.ready("music/splash"), nullptr);
    ASSERT_FALSE(bank.all_made());
    // This second owner stands for a player still using the clip: the bank may let go of it, but
    // the samples must live on.
    std::shared_ptr<const Pcm> playing = bank.ready("music/splash");
    bank.scene_started("Splash");
    EXPECT_NE(bank.ready("music/splash"), nullptr) << "the splash still plays its tune";
    const size_t before = bank.bytes();
    bank.scene_started("MainMenu");
    EXPECT_EQ(bank.ready("music/splash"), nullptr);
    // bytes() counts what the bank holds, not what others keep alive: it falls by 352800 * 2 =
    // 705600.
    EXPECT_EQ(bank.bytes(), before - playing->samples.size() * sizeof(int16_t));
    EXPECT_EQ(checksum(playing->samples), kChecksums.at("music/splash")) << "what still plays it keeps it";
    // finish() makes whatever is left, and a tune that was dropped for good must not count as
    // left.
    bank.finish();
    EXPECT_EQ(bank.ready("music/splash"), nullptr) << "not made again";
    EXPECT_NE(bank.ready("music/play"), nullptr);

    SoundBank early;  // the splash is gone before its tune was made
    // One block is not even the whole click, so the splash's tune is still waiting when its scene
    // ends and has to be skipped.
    early.make_blocks(1);
    early.scene_started("MainMenu");
    early.finish();
    EXPECT_EQ(early.ready("music/splash"), nullptr);
    EXPECT_NE(early.ready("music/menu"), nullptr);
}

// The main menu's tune goes while the game is played and is made again, first of all, when
// the main menu comes back; the play scene's stays meanwhile. The same in slices and on a
// worker that waited with nothing to make.
TEST(SoundBank, TheMenuTuneGoesWhilePlayingAndComesBackWithTheMenu) {
    for (const bool on_a_worker : {false, true}) {
        SCOPED_TRACE(on_a_worker ? "on a worker" : "in slices");
        SoundBank bank;
        if (on_a_worker) {
            ASSERT_TRUE(bank.start_worker());
        }
        // Everything is made before the menu starts, so the worker is idle when the later scene
        // changes reach it.
        bank.finish();
        bank.scene_started("MainMenu");
        std::shared_ptr<const Pcm> menu = bank.ready("music/menu"), play = bank.ready("music/play");
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(play, nullptr);
        // Taken after the menu has started, so the splash's tune is already out of this sum.
        const size_t all = bank.bytes();

        bank.scene_started("GAMEPLAY");
        EXPECT_EQ(bank.ready("music/menu"), nullptr);
        // The same pointer, not just equal samples: the play tune must not be dropped and rebuilt.
        EXPECT_EQ(bank.ready("music/play"), play);
        EXPECT_EQ(bank.bytes(), all - menu->samples.size() * sizeof(int16_t));
        EXPECT_EQ(checksum(menu->samples), kChecksums.at("music/menu")) << "what still plays it keeps it";
        bank.finish();
        EXPECT_EQ(bank.ready("music/menu"), nullptr) << "not made while the game is played";

        bank.scene_started("MainMenu");
        // Only for slices: a worker may have made the tune by now, so neither answer could be
        // relied on.
        if (!on_a_worker) {
            EXPECT_FALSE(bank.all_made());
            EXPECT_EQ(bank.ready("music/menu"), nullptr) << "made in the slices to come";
            const size_t before = bank.blocks_made();
            // One block at a time, so the count stops at the very block that completes the tune.
            // The limit ends the loop if it never comes.
            for (size_t i = 0; i < 100000 && !bank.ready("music/menu"); ++i) bank.make_blocks(1);
            // A fresh maker's blocks_left() is the whole cost of the clip, so an equal count shows
            // that no other clip was worked on first.
            EXPECT_EQ(bank.blocks_made() - before, ClipMaker("music/menu").blocks_left()) << "only the menu's tune";
        }
        // In slices nothing is left to do here; with a worker this waits until the tune is there.
        bank.finish();
        EXPECT_TRUE(bank.all_made());
        ASSERT_NE(bank.ready("music/menu"), nullptr);
        EXPECT_EQ(checksum(bank.ready("music/menu")->samples), kChecksums.at("music/menu"));
        EXPECT_EQ(bank.ready("music/play"), play) << "kept, not made again";
        EXPECT_EQ(bank.bytes(), all);
        EXPECT_EQ(bank.ready("music/splash"), nullptr) << "the splash never comes back";
    }
}

TEST(SoundBank, AWorkerMakesTheSameClips) {
    SoundBank bank;
    ASSERT_TRUE(bank.start_worker());
    // The clips are looked up only after finish(), when the worker has no more to make.
    bank.finish();
    EXPECT_TRUE(bank.all_made());
    for (const std::string& name : SoundBank::order_of_need()) {
        ASSERT_NE(bank.ready(name), nullptr) << name;
        EXPECT_EQ(checksum(bank.ready(name)->samples), kChecksums.at(name)) << name;
    }
}

}  // namespace
}  // namespace content
