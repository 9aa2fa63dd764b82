#include "profile/Chips.h"

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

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

TEST(ChipsTest, TableBonusAtSeventyNineNotAtEighty) {
    EXPECT_EQ(applyLowBalanceBonus(79).balance, 5079);
    EXPECT_TRUE(applyLowBalanceBonus(79).granted);
    EXPECT_EQ(applyLowBalanceBonus(80).balance, 80);
    EXPECT_FALSE(applyLowBalanceBonus(80).granted);
    EXPECT_EQ(applyLowBalanceBonus(-80).balance, 4920);
    EXPECT_EQ(bonusHintText(), "Congratulations, you got a bonus of 5000 chips");
}

TEST(ChipsTest, TitleRefillResetsALowBalanceToTheStart) {
    EXPECT_EQ(applyTitleRefill(79), 5000);
    EXPECT_EQ(applyTitleRefill(0), 5000);
    EXPECT_EQ(applyTitleRefill(80), 80);
    EXPECT_EQ(applyTitleRefill(12000), 12000);
}

} // namespace
} // namespace velmora
