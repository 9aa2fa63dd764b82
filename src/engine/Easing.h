// Easing curves for tweens: each maps progress t in [0, 1] to an eased progress, 0 at 0
// and 1 at 1 (back curves overshoot in between).
#pragma once

namespace velmora::engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

float ease(Ease curve, float t);

} // namespace velmora::engine
