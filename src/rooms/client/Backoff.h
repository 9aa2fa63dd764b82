// The waits between attempts to reconnect: exponential (each one twice the last, up to a
// ceiling) and jittered (each drawn between half and all of its nominal length), so that
// the many phones that lose one cell tower at once do not come back in step.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>

namespace velmora::rooms {

struct BackoffPolicy {
    double first = 0.5; // seconds
    double ceiling = 8.0;
};

class Backoff {
public:
    Backoff(BackoffPolicy policy, std::uint32_t seed) : mPolicy(policy), mRandom(seed) {}

    // The wait before the next attempt; the first call gives the first wait.
    double next() {
        double nominal = mNominal == 0 ? mPolicy.first : std::min(mNominal * 2, mPolicy.ceiling);
        mNominal = nominal;
        return nominal * std::uniform_real_distribution<double>(0.5, 1.0)(mRandom);
    }
    void reset() { mNominal = 0; }

private:
    BackoffPolicy mPolicy;
    std::minstd_rand mRandom;
    double mNominal = 0;
};

} // namespace velmora::rooms
