// Delivery latencies in microsecond buckets, filled from many threads without locks.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace velmora::rooms::bench {

class LatencyHistogram {
public:
    LatencyHistogram();

    void add(std::int64_t microseconds);
    std::uint64_t count() const;
    // The smallest latency (µs) at or below which `fraction` of the samples lie.
    std::int64_t percentile(double fraction) const;
    void reset();

private:
    static constexpr std::int64_t kBuckets = 1'000'000; // 1 µs each, up to 1 s; then capped
    std::unique_ptr<std::atomic<std::uint32_t>[]> mBuckets;
};

} // namespace velmora::rooms::bench
