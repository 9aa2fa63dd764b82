// The per-sender limit on "ignored" log lines: a burst per window, the count of the lines
// left out carried into the next line written, senders apart.
#include "net/RefusalLogLimit.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(RefusalLogLimitTest, ABurstPerWindowThenTheLeftOutAreCountedIntoTheNextLine) {
    RefusalLogLimit limit;
    for (int i = 0; i < RefusalLogLimit::LINES_PER_WINDOW; ++i) {
        const auto verdict = limit.admit(2, 1.0 + 0.01 * i);
        EXPECT_TRUE(verdict.write) << i;
        EXPECT_EQ(verdict.leftOut, 0);
    }
    for (int i = 0; i < 25; ++i) {
        EXPECT_FALSE(limit.admit(2, 2.0).write);
    }
    // Another sender has its own lines.
    EXPECT_TRUE(limit.admit(3, 2.0).write);
    // Still inside the first window of sender 2.
    EXPECT_FALSE(limit.admit(2, 10.99).write);

    const auto next = limit.admit(2, 11.0);
    EXPECT_TRUE(next.write);
    EXPECT_EQ(next.leftOut, 26);
    EXPECT_EQ(limit.admit(2, 11.5).leftOut, 0) << "counted once";
}

} // namespace
} // namespace velmora
