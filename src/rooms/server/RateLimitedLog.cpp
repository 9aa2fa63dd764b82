/*
 * Decides under the mutex whether a line is written or only counted, and calls the sink after
 * unlocking.
 */
#include "rooms/server/RateLimitedLog.h"

#include <fmt/format.h>

#include <utility>

namespace velmora::rooms {

RateLimitedLog::RateLimitedLog(Sink sink, std::chrono::milliseconds interval)
    : mSink(std::move(sink)), mInterval(interval) {}

void RateLimitedLog::write(const std::string& kind, std::string_view line, Clock::time_point now) {
    if (!mSink) {
        return;
    }
    std::size_t heldBack = 0;
    {
        std::lock_guard lock(mMutex);
        Kind& state = mKinds[kind];
        if (state.written && now - state.last < mInterval) {
            ++state.heldBack;
            return;
        }
        // With a 10 s interval, lines at 0, 3, 7 and 12 s give two writes, the second noting 2
        // more.
        heldBack = std::exchange(state.heldBack, 0);
        state.last = now;
        state.written = true;
    }
    if (heldBack == 0) {
        mSink(line);
    } else {
        mSink(fmt::format("{} ({} more like it since the last such line)", line, heldBack));
    }
}

} // namespace velmora::rooms
