/*
 * Counts latencies in atomic buckets that grow wider with the value, and answers queries by
 * walking them. add() picks the bucket through bucketOf(), and highestIn() turns a bucket back
 * into its largest value, so percentiles and the maximum round up within a bucket.
 */
#include "LatencyHistogram.h"

#include <bit>

namespace velmora::rooms::bench {

LatencyHistogram::LatencyHistogram() : mBuckets(new std::atomic<std::uint64_t>[kBuckets]) {
    reset();
}

int LatencyHistogram::bucketOf(std::uint64_t value) {
    int width = std::bit_width(value);
    if (width <= kSubBits) {
        return static_cast<int>(value);
    }
    int shift = width - kSubBits;
    // 3000 is 12 bits wide, so shift is 2 and the bucket is 1024 + 750 = 1774, which holds 3000 to
    // 3003.
    return (shift << (kSubBits - 1)) + static_cast<int>(value >> shift);
}

std::int64_t LatencyHistogram::highestIn(int bucket) {
    if (bucket < (1 << kSubBits)) {
        return bucket;
    }
    // The kept bits have their top bit set, which adds one to the quotient, hence the - 1: 1774
    // gives shift 2, sub 750 and the result 3003.
    int shift = (bucket >> (kSubBits - 1)) - 1;
    std::uint64_t sub = static_cast<std::uint64_t>(bucket - (shift << (kSubBits - 1)));
    return static_cast<std::int64_t>(((sub + 1) << shift) - 1);
}

void LatencyHistogram::add(std::int64_t microseconds) {
    auto value = static_cast<std::uint64_t>(microseconds < 0 ? 0 : microseconds);
    mBuckets[bucketOf(value)].fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t LatencyHistogram::count() const {
    std::uint64_t total = 0;
    for (int i = 0; i < kBuckets; ++i) {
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
    for (int i = 0; i < kBuckets; ++i) {
        seen += mBuckets[i].load(std::memory_order_relaxed);
        // With 4 samples and a fraction of 0.5, wanted is 2 and the third smallest is reported;
        // the second test lets a fraction of 1 end at the last sample.
        if (seen > wanted || seen == total) {
            return highestIn(i);
        }
    }
    return highestIn(kBuckets - 1);
}

std::int64_t LatencyHistogram::maximum() const {
    for (int i = kBuckets - 1; i >= 0; --i) {
        if (mBuckets[i].load(std::memory_order_relaxed) != 0) {
            return highestIn(i);
        }
    }
    return 0;
}

void LatencyHistogram::reset() {
    for (int i = 0; i < kBuckets; ++i) {
        mBuckets[i].store(0, std::memory_order_relaxed);
    }
}

} // namespace velmora::rooms::bench
