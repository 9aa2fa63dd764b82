// The token bucket in explicit time: a second's worth of burst, then the refill rate.
#include "rooms/server/RateLimiter.h"

#include <gtest/gtest.h>

namespace velmora::rooms {
namespace {

using namespace std::chrono_literals;

TEST(RateLimiterTest, AllowsABurstOfOneSecondThenTheRate) {
    RateLimiter::Clock::time_point start{};
    RateLimiter limiter(200, start);
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(limiter.allow(start)) << i;
    }
    EXPECT_FALSE(limiter.allow(start));
    // 10 ms refills two messages.
    EXPECT_TRUE(limiter.allow(start + 10ms));
    EXPECT_TRUE(limiter.allow(start + 10ms));
    EXPECT_FALSE(limiter.allow(start + 10ms));
}

TEST(RateLimiterTest, SteadyTrafficAtTheRateIsNeverRefused) {
    RateLimiter::Clock::time_point now{};
    RateLimiter limiter(200, now);
    for (int i = 0; i < 2000; ++i) {
        now += 5ms; // exactly 200 a second
        ASSERT_TRUE(limiter.allow(now)) << i;
    }
    // An idle spell does not bank more than one second's worth.
    now += 10s;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(limiter.allow(now));
    }
    EXPECT_FALSE(limiter.allow(now));
}

TEST(RateLimiterTest, ZeroMeansUnlimited) {
    RateLimiter limiter(0);
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(limiter.allow());
    }
}

} // namespace
} // namespace velmora::rooms
