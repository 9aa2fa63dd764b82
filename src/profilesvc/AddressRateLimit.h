// A request budget per client address: a token bucket each, `burst` requests at once and
// `perSecond` more every second. What it remembers stays bounded: once it knows
// MAX_ADDRESSES addresses it forgets those whose bucket has refilled (they are as good
// as new), and if all are busy it starts over.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velmora::profilesvc {

struct RateLimitOptions {
    double mPerSecond = 5.0; // 0: no limit
    double mBurst = 30.0;
};

class AddressRateLimit {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t MAX_ADDRESSES = 100'000;

    explicit AddressRateLimit(RateLimitOptions options) : mOptions(options) {}

    // Takes one request from the address's budget; false when it has none left.
    bool allow(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double mTokens;
        Clock::time_point mLast;
    };

    double refilled(const Bucket& bucket, Clock::time_point now) const;

    RateLimitOptions mOptions;
    std::mutex mMutex;
    std::unordered_map<std::string, Bucket> mBuckets;
};

} // namespace velmora::profilesvc
