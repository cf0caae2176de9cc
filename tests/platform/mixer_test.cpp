// The mix every audio backend plays: one-shots at their volume, dropped at their end; music
// that loops, keeps its place while its clip stays and stops when no longer listed; the sum
// clamped; the oldest one-shot giving way to a new one past the voice limit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/mixer.h"

namespace {

using platform::Mixer;
using platform::MusicTrack;
using platform::Samples;

Samples clip(std::vector<int16_t> samples) { return std::make_shared<const std::vector<int16_t>>(std::move(samples)); }

std::vector<float> mixed(Mixer& mixer, size_t count) {
    std::vector<float> out(count, 99.0f);  // overwritten, not added to
    mixer.mix(out.data(), count);
    return out;
}

constexpr int16_t kHalf = 16384;  // about 0.5
constexpr float kHalfOut = kHalf / platform::kSampleFullScale;

TEST(Mixer, AOneShotPlaysAtItsVolumeOnceAndIsDropped) {
    Mixer mixer;
    mixer.play(clip({kHalf, kHalf, kHalf}), 0.5f);
    EXPECT_EQ(mixer.voice_count(), 1u);
    const std::vector<float> out = mixed(mixer, 5);
    EXPECT_FLOAT_EQ(out[0], kHalfOut * 0.5f);
    EXPECT_FLOAT_EQ(out[2], kHalfOut * 0.5f);
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_EQ(out[4], 0.0f);
    EXPECT_EQ(mixer.voice_count(), 0u);
    // Silent and empty clips make no voice.
    mixer.play(clip({kHalf}), 0.0f);
    mixer.play(clip({}), 1.0f);
    mixer.play(nullptr, 1.0f);
    EXPECT_EQ(mixer.voice_count(), 0u);
}

TEST(Mixer, VoicesAddUpAndTheSumIsClamped) {
    Mixer mixer;
    mixer.play(clip({10000, 32767, -32767}), 1.0f);
    mixer.play(clip({5000, 32767, -32767}), 1.0f);
    const std::vector<float> out = mixed(mixer, 3);
    EXPECT_FLOAT_EQ(out[0], 15000 / platform::kSampleFullScale);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_EQ(out[2], -1.0f);
}

TEST(Mixer, MusicLoopsKeepsItsPlaceFollowsItsVolumeAndStopsWhenNotListed) {
    Mixer mixer;
    const Samples tune = clip({1000, 2000, 3000});
    const float g = 1.0f / platform::kSampleFullScale;
    mixer.set_music({MusicTrack{"Music", "tune", tune, 1.0f}});
    std::vector<float> out = mixed(mixer, 4);
    EXPECT_FLOAT_EQ(out[3], 1000 * g) << "wraps to the top";
    // The same clip listed again goes on where it was, at the new volume.
    mixer.set_music({MusicTrack{"Music", "tune", tune, 0.5f}});
    out = mixed(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 2000 * g * 0.5f);
    // Another clip on the source starts from its top; the old one stops.
    mixer.set_music({MusicTrack{"Music", "other", clip({500, 600}), 1.0f}});
    EXPECT_EQ(mixer.voice_count(), 1u);
    out = mixed(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 500 * g);
    mixer.set_music({});
    EXPECT_EQ(mixer.voice_count(), 0u);
    EXPECT_EQ(mixed(mixer, 1)[0], 0.0f);
}

TEST(Mixer, PastTheVoiceLimitTheOldestOneShotGivesWayNotTheMusic) {
    Mixer mixer;
    mixer.set_music({MusicTrack{"Music", "tune", clip({1, 1}), 1.0f}});
    mixer.play(clip({kHalf}), 1.0f);  // the oldest one-shot: the only one that reaches the output
    for (size_t i = 2; i < Mixer::kMaxVoices; ++i) mixer.play(clip({0, 0}), 1.0f);
    EXPECT_EQ(mixer.voice_count(), Mixer::kMaxVoices);
    mixer.play(clip({0, 0}), 1.0f);
    EXPECT_EQ(mixer.voice_count(), Mixer::kMaxVoices);
    const std::vector<float> out = mixed(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 1.0f / platform::kSampleFullScale) << "the music plays, the oldest one-shot is gone";
}

}  // namespace
