/*
 * Advances one tween by a slice of time, spending it first on the delay and then on the loops, and
 * hands back what is left when the tween finishes. The begin and end values are fixed once, when
 * the delay has run out. The tween kind picks which transform property is read and written.
 */
#include "engine/Tween.h"

#include "engine/FrameClock.h"
#include "engine/SceneObject.h"

#include <algorithm>

namespace velmora::engine {

namespace {

Vector3 readValue(const SceneObject& target, TweenKind kind) {
    switch (kind) {
    case TweenKind::Move:
        return target.position();
    case TweenKind::LocalMove:
        return target.localPosition();
    case TweenKind::Rotate:
        return target.eulerAngles();
    case TweenKind::LocalRotate:
        return target.localEulerAngles();
    case TweenKind::Scale:
        return target.localScale();
    }
    return {};
}

void writeValue(SceneObject& target, TweenKind kind, Vector3 value) {
    switch (kind) {
    case TweenKind::Move:
        target.setPosition(value);
        return;
    case TweenKind::LocalMove:
        target.setLocalPosition(value);
        return;
    case TweenKind::Rotate:
        target.setEulerAngles(value);
        return;
    case TweenKind::LocalRotate:
        target.setLocalEulerAngles(value);
        return;
    case TweenKind::Scale:
        target.setLocalScale(value);
        return;
    }
}

} // namespace

TweenStep advanceTween(Tween& tween, double seconds) {
    SceneObject& target = *tween.mTarget.get();
    double remaining = seconds;
    if (tween.mDelayLeft > 0.0) {
        const double used = std::min(tween.mDelayLeft, remaining);
        tween.mDelayLeft -= used;
        remaining -= used;
        // A remainder within the epsilon counts as over, so rounding cannot cost an extra frame.
        // With 0.1 of delay left and a step of 0.25, 0.15 goes on to the movement.
        if (tween.mDelayLeft > kTimeEpsilon) {
            return {};
        }
        tween.mDelayLeft = 0.0;
    }
    if (!tween.mBegun) {
        tween.mBegun = true;
        // Read only now, so changes made to the object during the delay are taken into account. A
        // relative tween gets one end value here, so its loops repeat the same path rather than
        // add up.
        tween.mFrom = readValue(target, tween.mKind);
        tween.mEnd = tween.mRelative ? tween.mFrom + tween.mTo : tween.mTo;
    }
    if (tween.mDuration <= kTimeEpsilon) {
        // Nothing to interpolate: jump to the end, whatever the loop count.
        writeValue(target, tween.mKind, tween.mEnd);
        return {true, remaining};
    }
    // One step may cover several loops: two loops of 0.4 given 1.0 both end here, leaving 0.2
    // over.
    while (true) {
        const double needed = tween.mDuration - tween.mElapsed;
        if (remaining < needed - kTimeEpsilon) {
            tween.mElapsed += remaining;
            const auto progress = static_cast<float>(tween.mElapsed / tween.mDuration);
            writeValue(target, tween.mKind,
                       lerp(tween.mFrom, tween.mEnd, ease(tween.mEase, progress)));
            return {};
        }
        // Clamped because the epsilon lets a loop end slightly before its full time is there.
        remaining = std::max(0.0, remaining - needed);
        tween.mElapsed = 0.0;
        writeValue(target, tween.mKind, tween.mEnd);
        ++tween.mLoopsDone;
        if (tween.mLoops != kEndless && tween.mLoopsDone >= tween.mLoops) {
            return {true, remaining};
        }
        // When time runs out exactly at a loop's end, the target keeps the end value until the
        // next step.
        if (remaining <= 0.0) {
            return {};
        }
    }
}

} // namespace velmora::engine
