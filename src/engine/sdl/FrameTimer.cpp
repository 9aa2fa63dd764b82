/*
 * Turns the difference between two successive counter readings into seconds, capped at
 * kLongestFrame.
 */
#include "engine/sdl/FrameTimer.h"

#include <SDL.h>

#include <algorithm>

namespace velmora::engine {

double FrameTimer::next(std::uint64_t counter, std::uint64_t frequency) {
    // A counter that went backwards would wrap the unsigned subtraction to a huge value, and a
    // zero frequency would divide by zero; both restart the timing from this reading.
    if (!mStarted || frequency == 0 || counter < mLast) {
        mStarted = true;
        mLast = counter;
        return kFirstFrame;
    }
    const double seconds =
        static_cast<double>(counter - mLast) / static_cast<double>(frequency);
    mLast = counter;
    return std::min(seconds, kLongestFrame);
}

double FrameTimer::next() {
    return next(SDL_GetPerformanceCounter(), SDL_GetPerformanceFrequency());
}

} // namespace velmora::engine
