// Holds a headless app's frames to real time, at a chosen number of virtual seconds per
// real second, for programs that meet other programs over the network (whose messages
// come in real time). A frame is not started before its due moment; a run that fell
// behind (a busy machine, a long frame) goes on from the moment it is in, instead of
// rushing through the frames it missed, so its virtual time then runs slower than asked
// rather than in bursts.
#pragma once

#include <functional>
#include <optional>

namespace velmora::engine {

class RealTimePacer {
public:
    using Now = std::function<double()>;          // seconds on a steady clock
    using SleepFor = std::function<void(double)>; // waits this many seconds

    // How far behind its due moment a frame may start before the pace starts over.
    static constexpr double kMaxLag = 0.25;

    // `speed`: virtual seconds per real second, above 0 (else 1). The clock and the wait
    // are the system's unless a test hands in its own.
    explicit RealTimePacer(double speed, Now now = {}, SleepFor sleep = {});

    double speed() const { return mSpeed; }

    // Returns once the next frame, of `virtualSeconds`, is due; the first one is due at once.
    void waitForFrame(double virtualSeconds);

private:
    double mSpeed;
    Now mNow;
    SleepFor mSleep;
    std::optional<double> mDue; // when the next frame may start
};

} // namespace velmora::engine
