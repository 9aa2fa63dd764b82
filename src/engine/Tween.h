// One tween: moves, turns or scales a scene object from its value when the tween begins
// (after its delay) to an end value over a duration, eased, for one or more loops. Each
// loop restarts from the begin value. The target is held by handle: a tween whose object
// is gone ends silently.
#pragma once

#include "engine/Easing.h"
#include "engine/Handle.h"
#include "engine/Vector.h"

#include <cstdint>
#include <functional>

namespace velmora::engine {

enum class TweenKind : std::uint8_t {
    Move,        // world position
    LocalMove,   // local position
    Rotate,      // world Euler angles
    LocalRotate, // local Euler angles
    Scale,       // local scale
};

using TweenId = std::uint64_t;

inline constexpr int kEndless = -1;

struct Tween {
    TweenId mId = 0;
    TweenKind mKind = TweenKind::LocalMove;
    ObjectHandle mTarget;
    Vector3 mTo;            // end value, or the offset from the begin value when relative
    bool mRelative = false; // "add to current": the end is the begin value plus mTo
    double mDuration = 0.0;
    double mDelay = 0.0;
    Ease mEase = Ease::Linear;
    int mLoops = 1; // kEndless: never completes
    std::function<void()> mOnComplete;

    // Progress.
    Vector3 mFrom;
    Vector3 mEnd;
    double mDelayLeft = 0.0;
    double mElapsed = 0.0; // within the current loop
    int mLoopsDone = 0;
    bool mBegun = false;
    bool mEnded = false;
    std::uint64_t mFirstFrame = 0; // the first frame that steps it
    double mCarry = 0.0;           // time handed over by the tween whose end started it
    bool mCarryPending = false;
};

struct TweenStep {
    bool mFinished = false;
    double mLeftover = 0.0; // of the given time, what the tween did not need
};

// Advances the tween by `seconds` and writes the new value to its target, which must
// still exist. On the last loop's end the value is exactly the end value.
TweenStep advanceTween(Tween& tween, double seconds);

} // namespace velmora::engine
