// The bounded text cache's eviction order, and the band workers running every part once.
#include "engine/sdl/BandWorkers.h"
#include "engine/sdl/LruCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace velmora::engine {
namespace {

TEST(LruCacheTest, DropsTheLeastRecentlyUsedWhenFull) {
    LruCache<int> cache(3);
    cache.insert("a", 1);
    cache.insert("b", 2);
    cache.insert("c", 3);
    ASSERT_NE(cache.find("a"), nullptr); // a is now the most recent
    cache.insert("d", 4);                // b goes
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_EQ(*cache.find("a"), 1);
    EXPECT_EQ(*cache.find("d"), 4);
    cache.insert("a", 10); // replacing keeps one entry
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(*cache.find("a"), 10);
}

TEST(BandWorkersTest, EveryPartRunsOnceOnEveryRun) {
    for (const int threads : {1, 3, 8}) {
        BandWorkers workers(threads);
        for (int run = 0; run < 50; ++run) {
            std::vector<std::atomic<int>> counts(37);
            workers.run(37, [&](int part) { counts[static_cast<std::size_t>(part)]++; });
            for (const auto& count : counts) {
                ASSERT_EQ(count.load(), 1) << threads << " threads, run " << run;
            }
        }
        workers.run(0, [](int) { FAIL(); });
    }
}

} // namespace
} // namespace velmora::engine
