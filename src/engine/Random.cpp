#include "engine/Random.h"

namespace velmora::engine {

Random::Random() : mGenerator(std::random_device{}()) {}

Random::Random(std::uint64_t seed) : mGenerator(seed) {}

void Random::seed(std::uint64_t seed) { mGenerator.seed(seed); }

std::uint64_t Random::nextBits() { return mGenerator(); }

int Random::range(int lowInclusive, int highExclusive) {
    if (highExclusive <= lowInclusive) {
        return lowInclusive;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(
        static_cast<std::int64_t>(highExclusive) - static_cast<std::int64_t>(lowInclusive));
    // Rejection keeps every value equally likely: draws from the uneven tail are redrawn.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t bits = nextBits();
    while (bits >= limit) {
        bits = nextBits();
    }
    return static_cast<int>(static_cast<std::int64_t>(lowInclusive) +
                            static_cast<std::int64_t>(bits % span));
}

float Random::value() {
    // 24 random bits fill a float's mantissa exactly, so the result never rounds up to 1.
    return static_cast<float>(nextBits() >> 40) * (1.0f / 16777216.0f);
}

float Random::range(float low, float high) { return low + (high - low) * value(); }

} // namespace velmora::engine
