// The app's clock, advanced once per frame by the backend's frame delta. Game code reads
// scaled time (time, deltaTime); unscaled values follow the backend without the scale.
#pragma once

#include <cstdint>

namespace velmora::engine {

class FrameClock {
public:
    // Starts a new frame that lasted unscaledDelta seconds (negative counts as 0).
    void advance(double unscaledDelta);

    double time() const { return mTime; }
    double deltaTime() const { return mDeltaTime; }
    double unscaledTime() const { return mUnscaledTime; }
    double unscaledDeltaTime() const { return mUnscaledDeltaTime; }

    // Number of the current frame; 0 before the first one.
    std::uint64_t frameCount() const { return mFrameCount; }

    double timeScale() const { return mTimeScale; }
    void setTimeScale(double scale); // negative counts as 0

private:
    double mTime = 0.0;
    double mDeltaTime = 0.0;
    double mUnscaledTime = 0.0;
    double mUnscaledDeltaTime = 0.0;
    double mTimeScale = 1.0;
    std::uint64_t mFrameCount = 0;
};

// Slack for comparing accumulated frame times with due times: far below one frame, far
// above the rounding of summed steps (18 steps of 1/60 s land a hair under 0.3 s).
inline constexpr double kTimeEpsilon = 1e-7;

} // namespace velmora::engine
