#include "LatencyHistogram.h"

#include <algorithm>

namespace velmora::rooms::bench {

LatencyHistogram::LatencyHistogram() : mBuckets(new std::atomic<std::uint32_t>[kBuckets]) {
    reset();
}

void LatencyHistogram::add(std::int64_t microseconds) {
    std::int64_t bucket = std::clamp<std::int64_t>(microseconds, 0, kBuckets - 1);
    mBuckets[bucket].fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t LatencyHistogram::count() const {
    std::uint64_t total = 0;
    for (std::int64_t i = 0; i < kBuckets; ++i) {
        total += mBuckets[i].load(std::memory_order_relaxed);
    }
    return total;
}

std::int64_t LatencyHistogram::percentile(double fraction) const {
    std::uint64_t total = count();
    if (total == 0) {
        return 0;
    }
    auto wanted = static_cast<std::uint64_t>(fraction * static_cast<double>(total));
    std::uint64_t seen = 0;
    for (std::int64_t i = 0; i < kBuckets; ++i) {
        seen += mBuckets[i].load(std::memory_order_relaxed);
        if (seen > wanted || seen == total) {
            return i;
        }
    }
    return kBuckets - 1;
}

void LatencyHistogram::reset() {
    for (std::int64_t i = 0; i < kBuckets; ++i) {
        mBuckets[i].store(0, std::memory_order_relaxed);
    }
}

} // namespace velmora::rooms::bench
