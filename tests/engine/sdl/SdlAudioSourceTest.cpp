// Clips played through the mixer on SDL's dummy audio driver: one channel, a new clip cuts
// the previous one, unknown clips and a missing device are logged and otherwise ignored.
#include "engine/AudioClipLibrary.h"
#include "engine/Log.h"
#include "engine/sdl/SdlAudioSource.h"

#include "SdlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace velmora::engine {
namespace {

// Plays generated sine clips through SdlAudioSource on a dummy device and watches two things: the
// name nowPlaying gives and the lines that reach the log. A source must be attached to a clip
// library and a log before play has an effect. The fixture supplies both, with clips of five
// seconds at two different sample rates. The WAV bytes built from a clip are checked separately,
// field by field, without a device.
AudioClip tone(double seconds, int rate = 22050) {
    AudioClip clip;
    clip.mSampleRate = rate;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t at = 0; at < frames; ++at) {
        clip.mSamples.push_back(
            static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(at) * 0.1)));
    }
    return clip;
}

// Starts at the last byte and shifts each earlier one in below it, so 0x40 0x1F reads as 0x1F40 =
// 8000. The cast to an unsigned byte keeps a negative char from filling the upper bits. The caller
// must keep at + count within the string.
std::uint32_t readLittleEndian(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

class SdlAudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useDummyDrivers();
        // The line arrives as a view, so it is copied into a string to outlast the call.
        mLog.setSink([this](LogLevel, std::string_view line) { mLines.emplace_back(line); });
        ASSERT_FALSE(mClips.add("deal", tone(5.0)));
        ASSERT_FALSE(mClips.add("drop", tone(5.0, 44100)));
    }

    AudioClipLibrary mClips;
    Log mLog;
    std::vector<std::string> mLines;
};

TEST(WavBytesTest, HoldsAPcmHeaderAndTheSamples) {
    AudioClip clip;
    clip.mSampleRate = 8000;
    clip.mChannels = 2;
    clip.mSamples = {1, -1, 300, -300};
    const std::string bytes = wavBytes(clip);
    // A header of 44 bytes is followed by four samples of two bytes.
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes, the tag and the size itself: 52 - 8 = 44.
    EXPECT_EQ(readLittleEndian(bytes, 4, 4), 36u + 8u);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(readLittleEndian(bytes, 22, 2), 2u);       // channels
    EXPECT_EQ(readLittleEndian(bytes, 24, 4), 8000u);    // rate
    // 8000 frames, times 2 channels, times 2 bytes a sample.
    EXPECT_EQ(readLittleEndian(bytes, 28, 4), 32000u);   // bytes per second
    EXPECT_EQ(readLittleEndian(bytes, 34, 2), 16u);      // bits
    EXPECT_EQ(readLittleEndian(bytes, 40, 4), 8u);       // data bytes
    // Samples start at byte 44 and take two bytes each, so the second is at 46 and the fourth at
    // 50. As 16 bits, -300 is 65536 - 300 = 65236, or 0xFED4.
    EXPECT_EQ(readLittleEndian(bytes, 46, 2), 0xFFFFu);  // -1
    EXPECT_EQ(readLittleEndian(bytes, 50, 2), 0xFED4u);  // -300
}

TEST_F(SdlAudioSourceTest, ANewClipCutsThePreviousOne) {
    SdlAudioSource source;
    source.play("deal"); // not attached yet: nothing happens
    EXPECT_EQ(source.nowPlaying(), "");
    source.attach(mClips, mLog);
    // On failure the first log line is printed, which may tell why no device was opened.
    ASSERT_TRUE(source.hasDevice()) << (mLines.empty() ? "" : mLines.front());
    source.play("deal");
    EXPECT_EQ(source.nowPlaying(), "deal");
    source.play("drop");
    EXPECT_EQ(source.nowPlaying(), "drop");
    EXPECT_TRUE(mLines.empty());
}

TEST_F(SdlAudioSourceTest, UnknownClipsAreLoggedOnceAndReplacedClipsPlayAnew) {
    SdlAudioSource source;
    source.attach(mClips, mLog);
    ASSERT_TRUE(source.hasDevice());
    source.play("deal");
    source.play("missing");
    source.play("missing");
    EXPECT_EQ(source.nowPlaying(), "deal"); // still the last clip that exists
    // Two requests for the same unknown clip leave a single line.
    EXPECT_EQ(mLines.size(), 1u);
    // The name stays but the samples, length and rate change, so the source meets a clip it has
    // already played in another form.
    ASSERT_FALSE(mClips.add("deal", tone(3.0, 11025)));
    source.play("deal");
    EXPECT_EQ(source.nowPlaying(), "deal");
}

TEST_F(SdlAudioSourceTest, WithoutADeviceTheAppCarriesOnSilently) {
    // Override priority makes this hint win over an environment variable or an earlier hint of
    // lower priority.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    {
        SdlAudioSource source;
        source.attach(mClips, mLog);
        EXPECT_FALSE(source.hasDevice());
        source.play("deal");
        EXPECT_EQ(source.nowPlaying(), "");
    }
    // SDL hints belong to the whole process, so the dummy drivers are put back for the tests that
    // follow. The source has already been destroyed at the end of the block above.
    testing::useDummyDrivers();
    // Neither the failed attach nor the play after it may add a second line.
    ASSERT_EQ(mLines.size(), 1u);
    EXPECT_NE(mLines.front().find("silently"), std::string::npos);
}

} // namespace
} // namespace velmora::engine
