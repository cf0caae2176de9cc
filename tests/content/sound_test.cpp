#include <gtest/gtest.h>

#include <cmath>

#include "content/sound.h"

namespace content {
namespace {

TEST(Sound, EveryClipHasSamplesWithinRange) {
    const std::vector<std::string> names = clip_names();
    for (const char* expected : {"UIButtonClickSound", "TileTapeClikSound", "MergedTooenSound", "MagicAppluSound",
                                 "RateDbSound", "RedeemDbSound", "InapDBSound", "GreatJobSound", "GameOverSound",
                                 "music/splash", "music/menu", "music/play"}) {
        EXPECT_TRUE(has_clip(expected)) << expected;
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
    for (const std::string& name : names) {
        const Pcm& pcm = clip(name);
        ASSERT_FALSE(pcm.samples.empty()) << name;
        EXPECT_EQ(pcm.rate, 44100) << name;
        float peak = 0;
        for (float v : pcm.samples) {
            ASSERT_TRUE(std::isfinite(v)) << name;
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(peak, 0.1f) << name << " is silent";
        bool tune = name.rfind("music/", 0) == 0;
        EXPECT_EQ(pcm.loop, tune) << name;
        double seconds = static_cast<double>(pcm.samples.size()) / pcm.rate;
        if (tune) {
            EXPECT_GE(seconds, 8.0) << name;
            EXPECT_LE(seconds, 16.0) << name;
            // Seamless: the end runs into the start without a jump.
            EXPECT_LT(std::abs(pcm.samples.back() - pcm.samples.front()), 0.05f) << name;
        } else {
            EXPECT_LT(seconds, 3.0) << name;
            EXPECT_LT(std::abs(pcm.samples.front()), 0.01f) << name;
            EXPECT_LT(std::abs(pcm.samples.back()), 0.01f) << name;
        }
    }
}

TEST(Sound, ClipsAreMadeOnceAndUnknownNamesAreEmpty) {
    EXPECT_EQ(&clip("RateDbSound"), &clip("RateDbSound"));
    EXPECT_FALSE(has_clip("NoSuchSound"));
    EXPECT_TRUE(clip("NoSuchSound").samples.empty());
    EXPECT_FALSE(clip("").loop);
}

}  // namespace
}  // namespace content
