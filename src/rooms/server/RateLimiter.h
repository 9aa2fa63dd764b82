// A token bucket: up to `perSecond` messages in any burst, refilled at `perSecond` a
// second, so a client is cut off once it sends more than that averaged over a second.
#pragma once

#include <chrono>

namespace velmora::rooms {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // A rate of 0 or less lets everything through.
    explicit RateLimiter(double perSecond, Clock::time_point start = Clock::now());

    // Takes one token; false when the bucket is empty.
    bool allow(Clock::time_point now = Clock::now());

private:
    double mRate;
    double mTokens;
    Clock::time_point mLast;
};

} // namespace velmora::rooms
