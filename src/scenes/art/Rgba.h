// Colours as the painters work with them: straight (not premultiplied) channels in 0..1,
// so gradients and shading mix in one plain formula, turned into bytes only at the end.
#pragma once

#include <algorithm>

namespace velmora::scenes::art {

struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // From 0..255 channels and a 0..1 opacity, the form colours are chosen in.
    static constexpr Rgba bytes(int red, int green, int blue, float alpha = 1.0f) {
        return {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
                static_cast<float>(blue) / 255.0f, alpha};
    }

    constexpr Rgba withAlpha(float alpha) const { return {r, g, b, alpha}; }

    // Darker (factor below 1) or brighter (above 1), opacity kept.
    constexpr Rgba shaded(float factor) const {
        return {std::min(r * factor, 1.0f), std::min(g * factor, 1.0f), std::min(b * factor, 1.0f), a};
    }

    friend constexpr bool operator==(Rgba, Rgba) = default;
};

// The colour a fraction t of the way from `from` to `to`.
constexpr Rgba mix(Rgba from, Rgba to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

inline constexpr Rgba WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Rgba BLACK{0.0f, 0.0f, 0.0f, 1.0f};

} // namespace velmora::scenes::art
