/*
 * Keeps one due moment that moves on by a frame's length at each call, and sleeps until it when
 * the caller is early.
 */
#include "engine/headless/RealTimePacer.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace velmora::engine {

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace

RealTimePacer::RealTimePacer(double speed, Now now, SleepFor sleep)
    : mSpeed(speed > 0.0 && std::isfinite(speed) ? speed : 1.0),
      mNow(now ? std::move(now) : Now(steadySeconds)),
      mSleep(sleep ? std::move(sleep) : SleepFor(sleepSeconds)) {}

void RealTimePacer::waitForFrame(double virtualSeconds) {
    const double now = mNow();
    // A short delay is caught up, a long one is dropped: with a frame due at 10.0, starting at
    // 10.1 keeps 10.0 as the base for the next, while starting at 10.3 exceeds kMaxLag and makes
    // 10.3 the new base.
    if (!mDue || now - *mDue > kMaxLag) {
        mDue = now;
    } else if (*mDue > now) {
        mSleep(*mDue - now);
    }
    *mDue += virtualSeconds / mSpeed;
}

} // namespace velmora::engine
