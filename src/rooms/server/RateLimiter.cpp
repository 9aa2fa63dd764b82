/*
 * Credits tokens from the elapsed time at each check, so no timer is needed.
 */
#include "rooms/server/RateLimiter.h"

#include <algorithm>

namespace velmora::rooms {

RateLimiter::RateLimiter(double perSecond, Clock::time_point start)
    : mRate(perSecond), mTokens(perSecond), mLast(start) {}

bool RateLimiter::allow(Clock::time_point now) {
    if (mRate <= 0) {
        return true;
    }
    double elapsed = std::chrono::duration<double>(now - mLast).count();
    if (elapsed > 0) {
        // At a rate of 10, an empty bucket holds 2.5 tokens after 0.25 seconds: two calls pass,
        // the third is refused.
        mTokens = std::min(mRate, mTokens + elapsed * mRate);
        mLast = now;
    }
    if (mTokens < 1.0) {
        return false;
    }
    mTokens -= 1.0;
    return true;
}

} // namespace velmora::rooms
