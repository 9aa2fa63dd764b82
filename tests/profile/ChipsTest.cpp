/*
 * Checks the arithmetic of the chip balance and of the counters: a balance read from text or from
 * a preferences file, the two ways a low balance is topped up, and additions that stop at the
 * type's limits. Most tests pass plain numbers to a function and compare the result. The one on
 * stored balances writes a real file into a temporary folder and opens a store on it. The tests
 * share no state, so they can run in any order.
 */
#include "TemporaryFolder.h"

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "profile/Chips.h"
#include "profile/Counters.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace velmora {
namespace {

// The whole text has to be one number that fits: "12abc" gives 0, not 12, and a leading blank or
// plus sign is refused too.
TEST(ChipsTest, StoredTextThatIsNotAWholeNumberCountsAsZero) {
    struct Case {
        const char* text;
        std::int64_t chips;
    };
    const Case cases[] = {
        {"5000", 5000},   {"0", 0},   {"-120", -120}, {"9223372036854775807", INT64_MAX},
        {"", 0},          {"abc", 0}, {"12abc", 0},   {" 12", 0},
        {"99999999999999999999", 0}, {"+5", 0}, {"1.5", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseChips(c.text), c.chips) << '"' << c.text << '"';
    }
    EXPECT_EQ(chipsToText(-42), "-42");
}

// The bonus is added to the balance, not set in its place, so -80 becomes 4920.
TEST(ChipsTest, TableBonusAtSeventyNineNotAtEighty) {
    EXPECT_EQ(applyLowBalanceBonus(79).balance, 5079);
    EXPECT_TRUE(applyLowBalanceBonus(79).granted);
    EXPECT_EQ(applyLowBalanceBonus(80).balance, 80);
    EXPECT_FALSE(applyLowBalanceBonus(80).granted);
    EXPECT_EQ(applyLowBalanceBonus(-80).balance, 4920);
    EXPECT_EQ(bonusHintText(), "Congratulations, you got a bonus of 5000 chips");
}

// Unlike the table bonus, the refill replaces the balance: 79 becomes 5000, not 5079.
TEST(ChipsTest, TitleRefillResetsALowBalanceToTheStart) {
    EXPECT_EQ(applyTitleRefill(79), 5000);
    EXPECT_EQ(applyTitleRefill(0), 5000);
    EXPECT_EQ(applyTitleRefill(80), 80);
    EXPECT_EQ(applyTitleRefill(12000), 12000);
}

TEST(ChipsTest, TheBalanceIsReadInEveryFormTheStoreHolds) {
    struct Case {
        // Put into the file unquoted, so the case itself chooses between a JSON string and a JSON
        // number.
        std::optional<std::string> json; // the value under "chips"; none: no key
        std::int64_t chips;
    };
    const Case cases[] = {
        {R"("123456")", 123456},
        {"123456", 123456},
        {"-42", -42},
        {"99999999999", 99999999999},
        {"9223372036854775807", INT64_MAX},
        {R"("lots")", 0},
        {"12.5", 5000}, // not something the store keeps: as if missing
        {std::nullopt, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.value_or("(missing)"));
        testing::TemporaryFolder folder;
        const auto file = folder.path() / "preferences.json";
        const std::string values = c.json ? R"({"chips":)" + *c.json + "}" : "{}";
        ASSERT_FALSE(engine::writeFileAtomically(file, R"({"format":1,"values":)" + values + "}"));
        engine::Log log("test");
        log.setEnabled(false);
        const engine::Preferences store(file, log);
        EXPECT_EQ(storedChips(store), c.chips);
    }
}

// The sum is clamped, never wrapped. Operands of opposite sign cannot overflow, so the largest
// plus the smallest is exactly -1.
TEST(ChipsTest, BalancesStopAtTheSixtyFourBitLimits) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t balance;
        std::int64_t change;
        std::int64_t result;
    };
    const Case cases[] = {
        {1000, 42, 1042},      {1000, -80, 920},       {most - 10, 42, most}, {most, 1, most},
        {least + 10, -80, least}, {least, -1, least}, {most, least, -1},     {least, most, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.change));
        EXPECT_EQ(addChips(c.balance, c.change), c.result);
    }
    EXPECT_EQ(applyLowBalanceBonus(least).balance, least + 5000);
}

TEST(ChipsTest, CountersStopAtTheLargestInt) {
    EXPECT_EQ(countOneMore(-1), 0);
    EXPECT_EQ(countOneMore(6), 7);
    EXPECT_EQ(countOneMore(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
}

} // namespace
} // namespace velmora
