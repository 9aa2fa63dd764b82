/*
 * Keeps a token bucket per address and refills it from the elapsed time whenever it is looked at,
 * so no timer is needed.
 */
#include "profilesvc/AddressRateLimit.h"

#include <algorithm>

namespace velmora::profilesvc {

double AddressRateLimit::refilled(const Bucket& bucket, Clock::time_point now) const {
    // now is taken before the lock, so it can be older than mLast; the clamp keeps that from
    // removing tokens.
    const double elapsed = std::max(0.0, std::chrono::duration<double>(now - bucket.mLast).count());
    // With the defaults an empty bucket holds 10 tokens after 2 seconds and is full at 30 after 6.
    return std::min(mOptions.mBurst, bucket.mTokens + elapsed * mOptions.mPerSecond);
}

bool AddressRateLimit::allow(const std::string& address, Clock::time_point now) {
    if (mOptions.mPerSecond <= 0) {
        return true;
    }
    std::lock_guard lock(mMutex);
    if (mBuckets.size() >= MAX_ADDRESSES && !mBuckets.contains(address)) {
        std::erase_if(mBuckets, [&](const auto& entry) { return refilled(entry.second, now) >= mOptions.mBurst; });
        if (mBuckets.size() >= MAX_ADDRESSES) {
            mBuckets.clear();
        }
    }
    // A known address keeps its bucket; a new one starts full.
    const auto [found, added] = mBuckets.try_emplace(address, Bucket{mOptions.mBurst, now});
    Bucket& bucket = found->second;
    bucket.mTokens = refilled(bucket, now);
    bucket.mLast = now;
    if (bucket.mTokens < 1.0) {
        return false;
    }
    bucket.mTokens -= 1.0;
    return true;
}

} // namespace velmora::profilesvc
