// Real frame time with the long-frame limit, from made-up counter readings.
#include "engine/sdl/FrameTimer.h"

#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

TEST(FrameTimerTest, MeasuresFramesAndLimitsLongOnes) {
    FrameTimer timer;
    constexpr std::uint64_t kHz = 1'000'000;
    EXPECT_DOUBLE_EQ(timer.next(5'000'000, kHz), FrameTimer::kFirstFrame);
    EXPECT_DOUBLE_EQ(timer.next(5'016'000, kHz), 0.016);
    EXPECT_DOUBLE_EQ(timer.next(5'016'000, kHz), 0.0);
    // Ten seconds at a breakpoint count as one long frame.
    EXPECT_DOUBLE_EQ(timer.next(15'016'000, kHz), FrameTimer::kLongestFrame);
    EXPECT_DOUBLE_EQ(timer.next(15'050'000, kHz), 0.034);
    // A counter that runs backwards starts over.
    EXPECT_DOUBLE_EQ(timer.next(1'000, kHz), FrameTimer::kFirstFrame);
    EXPECT_DOUBLE_EQ(timer.next(2'000, kHz), 0.001);
}

TEST(FrameTimerTest, TheSdlCounterGivesSmallPositiveFrames) {
    FrameTimer timer;
    EXPECT_DOUBLE_EQ(timer.next(), FrameTimer::kFirstFrame);
    const double second = timer.next();
    EXPECT_GE(second, 0.0);
    EXPECT_LE(second, FrameTimer::kLongestFrame);
}

} // namespace
} // namespace velmora::engine
