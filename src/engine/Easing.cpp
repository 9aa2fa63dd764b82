#include "engine/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::engine {

namespace {

// How far the back curves pull past their ends (about a tenth of the distance).
constexpr float kBackOvershoot = 1.70158f;

float outBounce(float t) {
    // Four parabolic arcs, each lower than the one before, that meet at 1.
    constexpr float height = 7.5625f;
    constexpr float span = 2.75f;
    if (t < 1.0f / span) {
        return height * t * t;
    }
    if (t < 2.0f / span) {
        t -= 1.5f / span;
        return height * t * t + 0.75f;
    }
    if (t < 2.5f / span) {
        t -= 2.25f / span;
        return height * t * t + 0.9375f;
    }
    t -= 2.625f / span;
    return height * t * t + 0.984375f;
}

float inBack(float t) {
    return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}

// Mirrors an "in" curve into the matching "out" curve.
template <typename Curve> float mirrored(Curve in, float t) {
    return 1.0f - in(1.0f - t);
}

// First half eases in, second half eases out.
template <typename Curve> float halves(Curve in, float t) {
    return t < 0.5f ? in(2.0f * t) / 2.0f : 1.0f - in(2.0f - 2.0f * t) / 2.0f;
}

float inQuad(float t) {
    return t * t;
}

float inCubic(float t) {
    return t * t * t;
}

float inSine(float t) {
    return 1.0f - std::cos(t * std::numbers::pi_v<float> / 2.0f);
}

float inBounce(float t) {
    return 1.0f - outBounce(1.0f - t);
}

} // namespace

float ease(Ease curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (curve) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return inQuad(t);
    case Ease::OutQuad:
        return mirrored(inQuad, t);
    case Ease::InOutQuad:
        return halves(inQuad, t);
    case Ease::InCubic:
        return inCubic(t);
    case Ease::OutCubic:
        return mirrored(inCubic, t);
    case Ease::InOutCubic:
        return halves(inCubic, t);
    case Ease::InSine:
        return inSine(t);
    case Ease::OutSine:
        return mirrored(inSine, t);
    case Ease::InOutSine:
        return halves(inSine, t);
    case Ease::InBack:
        return inBack(t);
    case Ease::OutBack:
        return mirrored(inBack, t);
    case Ease::InOutBack:
        return halves(inBack, t);
    case Ease::InBounce:
        return inBounce(t);
    case Ease::OutBounce:
        return outBounce(t);
    case Ease::InOutBounce:
        return halves(inBounce, t);
    }
    return t;
}

} // namespace velmora::engine
