// Synthesised sounds: music loops without a click, lengths fit, encoding is stable.
#include <gtest/gtest.h>

#include <cmath>

#include "audio.h"

namespace levelgen {
namespace {

TEST(Audio, MusicLoopsSeamlesslyAndLastsBetween30And90Seconds) {
    // The shortest track keeps the test cheap; every track is made by the same code.
    const SoundRecipe track{"music4", 3};
    const std::vector<float> s = synthesize(track);
    const size_t frames = s.size() / 2;
    const double seconds = double(frames) / kSampleRate;
    EXPECT_GE(seconds, 30.0);
    EXPECT_LE(seconds, 90.0);
    // The jump from the last frame to the first is no bigger than steps inside the track.
    float largestStep = 0;
    for (size_t i = 1; i < frames; ++i)
        largestStep = std::max(largestStep, std::abs(s[i * 2] - s[(i - 1) * 2]));
    EXPECT_LE(std::abs(s[0] - s[(frames - 1) * 2]), largestStep);
    EXPECT_LE(std::abs(s[1] - s[(frames - 1) * 2 + 1]), largestStep);
    // And the loop point is not silence: notes ring on across it.
    EXPECT_GT(std::abs(s[0]) + std::abs(s[1]), 1e-4f);
}

TEST(Audio, EffectsAreShortDistinctAndEncodeTheSameTwice) {
    std::vector<std::vector<float>> effects;
    for (const SoundRecipe& sound : soundRecipes()) {
        if (isMusic(sound)) continue;
        effects.push_back(synthesize(sound));
        const double seconds = double(effects.back().size() / 2) / kSampleRate;
        EXPECT_GT(seconds, 0.1) << sound.name;
        EXPECT_LT(seconds, 3.0) << sound.name;
    }
    ASSERT_EQ(effects.size(), 5u);
    for (size_t i = 0; i < effects.size(); ++i)
        for (size_t j = 0; j < i; ++j) EXPECT_NE(effects[i], effects[j]);
    const std::vector<uint8_t> a = encodeOgg(effects[0], kSampleRate, 0.5f);
    ASSERT_GT(a.size(), 100u);
    EXPECT_EQ(std::string(a.begin(), a.begin() + 4), "OggS");
    EXPECT_EQ(a, encodeOgg(effects[0], kSampleRate, 0.5f));
}

}  // namespace
}  // namespace levelgen
