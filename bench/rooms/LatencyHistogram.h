// Delivery latencies, filled from many threads without locks. Buckets are 1 µs wide up
// to 1 ms and then keep a relative width of 1/512, so there is no upper cap: a call
// that takes a minute is counted as a minute.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace velmora::rooms::bench {

class LatencyHistogram {
public:
    LatencyHistogram();

    void add(std::int64_t microseconds); // negative values count as 0
    std::uint64_t count() const;
    // The smallest latency (µs, to the bucket's precision) at or below which `fraction`
    // of the samples lie.
    std::int64_t percentile(double fraction) const;
    std::int64_t maximum() const;
    void reset();

private:
    static constexpr int kSubBits = 10; // 1,024 exact buckets, then 512 per power of two
    static constexpr int kBuckets = (64 - kSubBits + 2) << (kSubBits - 1);
    static int bucketOf(std::uint64_t value);
    static std::int64_t highestIn(int bucket);

    std::unique_ptr<std::atomic<std::uint64_t>[]> mBuckets;
};

} // namespace velmora::rooms::bench
