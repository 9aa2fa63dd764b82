// The app's uniform random source. Unseeded (from the operating system's entropy) in play,
// seeded in tests and simulations, where the same seed must give the same stream on every
// machine: the distributions are written here rather than taken from the standard library,
// whose distributions differ between implementations.
#pragma once

#include <cstdint>
#include <random>

namespace velmora::engine {

class Random {
public:
    Random();                              // seeded from the operating system
    explicit Random(std::uint64_t seed);

    void seed(std::uint64_t seed);

    // An integer in [lowInclusive, highExclusive); lowInclusive when the range is empty.
    int range(int lowInclusive, int highExclusive);

    // A float in [0, 1).
    float value();

    // A float in [low, high].
    float range(float low, float high);

    std::uint64_t nextBits();

private:
    std::mt19937_64 mGenerator;
};

} // namespace velmora::engine
