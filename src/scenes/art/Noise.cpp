/*
 * Hashes integer positions into repeatable values and blends them into smooth noise. Nothing is
 * stored but the seed, so calls may come in any order.
 */
#include "scenes/art/Noise.h"

#include <cmath>

namespace velmora::scenes::art {

// Unsigned arithmetic wraps by definition, so negative coordinates work too. Changing a constant
// or a step changes every picture painted with this noise.
float Noise::grain(int x, int y) const {
    // An integer mix of the coordinates and the seed (a few multiply-xorshift rounds).
    std::uint32_t value = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                          mSeed * 0xcb1ab31fu;
    value ^= value >> 16;
    value *= 0x7feb352du;
    value ^= value >> 15;
    value *= 0x846ca68bu;
    value ^= value >> 16;
    // 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(value >> 8) / static_cast<float>(1u << 24);
}

float Noise::smooth(float x, float y, float cell) const {
    const float u = x / cell;
    const float v = y / cell;
    // floor, unlike a cast, keeps negative positions continuous: -0.25 falls in cell -1 with
    // fraction 0.75.
    const float column = std::floor(u);
    const float row = std::floor(v);
    const int i = static_cast<int>(column);
    const int j = static_cast<int>(row);
    const auto ease = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float s = ease(u - column);
    const float t = ease(v - row);
    const float top = grain(i, j) + (grain(i + 1, j) - grain(i, j)) * s;
    const float bottom = grain(i, j + 1) + (grain(i + 1, j + 1) - grain(i, j + 1)) * s;
    return top + (bottom - top) * t;
}

} // namespace velmora::scenes::art
