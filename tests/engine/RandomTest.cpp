/*
 * Draws from generators with fixed seeds, so a failure repeats on the next run, and checks the
 * half-open integer range, the float bounds and the repeatability of a seed's stream.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace velmora::engine {
namespace {

TEST(RandomTest, IntegerRangeExcludesItsUpperEndAndReachesEveryValue) {
    Random random(7);
    std::array<int, 6> seen{};
    for (int i = 0; i < 6000; ++i) {
        int value = random.range(0, 6);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 6);
        ++seen[static_cast<std::size_t>(value)];
    }
    for (int count : seen) {
        EXPECT_GT(count, 800); // about 1000 each
    }
    EXPECT_EQ(random.range(5, 5), 5) << "an empty range gives its lower end";
    EXPECT_EQ(random.range(3, 4), 3);
    int negative = random.range(-10, -5);
    EXPECT_GE(negative, -10);
    EXPECT_LT(negative, -5);
}

TEST(RandomTest, FloatStaysInTheUnitInterval) {
    Random random(11);
    for (int i = 0; i < 10000; ++i) {
        float value = random.value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
    }
    float scaled = random.range(1.0f, 6.9f);
    // The upper end is allowed here, unlike for integers: scaling a float just below 1 can round
    // up to 6.9f itself.
    EXPECT_GE(scaled, 1.0f);
    EXPECT_LE(scaled, 6.9f);
}

TEST(RandomTest, SameSeedSameStreamAndReseedingRestarts) {
    Random first(1234);
    Random second(1234);
    std::vector<int> drawn;
    for (int i = 0; i < 50; ++i) {
        drawn.push_back(first.range(0, 106));
        EXPECT_EQ(drawn.back(), second.range(0, 106));
    }
    first.seed(1234);
    for (int value : drawn) {
        EXPECT_EQ(first.range(0, 106), value);
    }
    Random other(4321);
    int differences = 0;
    for (int value : drawn) {
        differences += other.range(0, 106) != value ? 1 : 0;
    }
    // Unrelated streams agree on about one draw in 106, so 50 draws should differ nearly
    // everywhere; 40 leaves ample room for chance matches.
    EXPECT_GT(differences, 40);
}

} // namespace
} // namespace velmora::engine
