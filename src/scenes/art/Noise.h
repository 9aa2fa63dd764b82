// Deterministic noise for surfaces (the felt's grain and mottling): a hash of the pixel
// for fine grain and smoothly interpolated lattice values for larger blotches. The seed
// is a value, so two apps paint the same felt and tests can rely on it.
#pragma once

#include <cstdint>

namespace velmora::scenes::art {

class Noise {
public:
    explicit Noise(std::uint32_t seed) : mSeed(seed) {}

    // 0..1, a new value for every integer cell.
    float grain(int x, int y) const;
    // 0..1, smooth between lattice points `cell` pixels apart.
    float smooth(float x, float y, float cell) const;

private:
    std::uint32_t mSeed;
};

} // namespace velmora::scenes::art
