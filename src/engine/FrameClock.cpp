/*
 * Advances scaled and unscaled time from one delta: at scale 0.5, 0.02 s adds 0.01 s of scaled
 * time.
 */
#include "engine/FrameClock.h"

#include <algorithm>

namespace velmora::engine {

void FrameClock::advance(double unscaledDelta) {
    mUnscaledDeltaTime = std::max(0.0, unscaledDelta);
    mDeltaTime = mUnscaledDeltaTime * mTimeScale;
    mUnscaledTime += mUnscaledDeltaTime;
    mTime += mDeltaTime;
    ++mFrameCount;
}

void FrameClock::setTimeScale(double scale) {
    mTimeScale = std::max(0.0, scale);
}

} // namespace velmora::engine
