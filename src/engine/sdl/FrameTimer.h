// Real frame time from the performance counter. A frame that took very long (the program
// sat at a breakpoint, or the machine slept) counts as kLongestFrame, so animations and
// timers take one bounded step instead of jumping to their end.
#pragma once

#include <cstdint>

namespace velmora::engine {

class FrameTimer {
public:
    static constexpr double kFirstFrame = 1.0 / 60.0;
    static constexpr double kLongestFrame = 0.1;

    // Seconds since the previous call (kFirstFrame on the first), from counter readings
    // at `frequency` ticks per second.
    double next(std::uint64_t counter, std::uint64_t frequency);
    // The same from SDL's performance counter.
    double next();

private:
    std::uint64_t mLast = 0;
    bool mStarted = false;
};

} // namespace velmora::engine
