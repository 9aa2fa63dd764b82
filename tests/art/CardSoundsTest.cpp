// The synthesised card sounds: short, at 44.1 kHz mono, loud enough to hear, never at
// full scale, silent at both ends, and the same on every run.
#include "scenes/art/CardSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace velmora::scenes::art {
namespace {

TEST(CardSounds, AreShortMonoClipsThatNeitherClipNorClick) {
    const struct {
        const char* mName;
        engine::AudioClip (*mSynthesise)();
    } cases[] = {{"deal", synthesiseDealSound}, {"draw", synthesiseDrawSound}, {"drop", synthesiseDropSound}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.mName);
        const engine::AudioClip clip = test.mSynthesise();
        EXPECT_EQ(clip.mSampleRate, 44100);
        EXPECT_EQ(clip.mChannels, 1);
        EXPECT_GT(clip.seconds(), 0.03);
        EXPECT_LT(clip.seconds(), 0.3);
        int peak = 0;
        double energy = 0.0;
        for (const std::int16_t sample : clip.mSamples) {
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
            energy += static_cast<double>(sample) * static_cast<double>(sample);
        }
        EXPECT_LT(peak, 32767);
        EXPECT_NEAR(peak, static_cast<int>(CARD_SOUND_PEAK * 32767.0f), 2);
        const double rms = std::sqrt(energy / static_cast<double>(clip.mSamples.size()));
        EXPECT_GT(rms, 600.0); // audible, not a lone spike
        EXPECT_LT(std::abs(static_cast<int>(clip.mSamples.front())), 100);
        EXPECT_LT(std::abs(static_cast<int>(clip.mSamples.back())), 100);
        EXPECT_EQ(clip.mSamples, test.mSynthesise().mSamples);
    }
}

TEST(CardSounds, TheThreeSoundsDiffer) {
    const engine::AudioClip deal = synthesiseDealSound();
    const engine::AudioClip draw = synthesiseDrawSound();
    const engine::AudioClip drop = synthesiseDropSound();
    EXPECT_NE(deal.mSamples.size(), draw.mSamples.size());
    EXPECT_NE(deal.mSamples.size(), drop.mSamples.size());
    // The slide is the longest, the flick the shortest.
    EXPECT_GT(draw.seconds(), drop.seconds());
    EXPECT_GT(drop.seconds(), deal.seconds());
}

} // namespace
} // namespace velmora::scenes::art
