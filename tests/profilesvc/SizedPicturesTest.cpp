// Pictures at requested sizes: the sizes a request may ask for, proportions kept when
// one side is given, and a cache that stays within its budget (least recently used
// first out) while every answer keeps its right size.
#include "profilesvc/SizedPictures.h"

#include <gtest/gtest.h>

namespace velmora::profilesvc {
namespace {

// A result without a PNG and a PNG that does not decode both become an empty Picture, so a failed
// answer shows up as a wrong size in the caller's check.
Picture decoded(const SizedPictures::Result& result) {
    std::string problem;
    return result.mPng ? decodePicture(*result.mPng, problem).value_or(Picture{}) : Picture{};
}

TEST(SizedPicturesTest, RequestedSizesAreWholeNumbersWithinTheLimit) {
    std::string problem;
    const auto both = parseRequestedSize("400", "300", problem);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->mWidth, 400);
    EXPECT_EQ(both->mHeight, 300);
    // Leaving out both sides is a valid request, not an error.
    EXPECT_TRUE(parseRequestedSize(std::nullopt, std::nullopt, problem));
    // Each text is tried once as width and once as height. The last one does not fit a 32-bit int,
    // so it must be refused rather than wrap into the range.
    for (const char* bad : {"0", "-4", "2049", "4e2", " 40", "40px", "99999999999"}) {
        EXPECT_FALSE(parseRequestedSize(bad, std::nullopt, problem)) << bad;
        EXPECT_FALSE(parseRequestedSize(std::nullopt, bad, problem)) << bad;
    }
}

TEST(SizedPicturesTest, TheCacheKeepsToItsBudgetAndEveryAnswerToItsSize) {
    // Counts fetches of the original. A cached answer leaves it unchanged, which is how the checks
    // below tell a hit from a new scaling.
    int loads = 0;
    const Bytes original = encodePng({200, 100, std::vector<std::uint8_t>(200 * 100 * 4, 128)});
    // Both failures return nullopt; only the problem text separates a damaged file (Broken) from
    // an unknown name (NotFound).
    const auto loader = [&](const std::string& name, std::string& problem) -> std::optional<Bytes> {
        if (name == "broken") {
            problem = "stored file is damaged";
            return std::nullopt;
        }
        if (name != "wide") {
            return std::nullopt;
        }
        ++loads;
        return original;
    };
    // The budget is in encoded bytes, so it is measured from a real PNG: 2.5 times that size holds
    // two pictures but not three.
    const std::size_t oneSmallPicture = encodePng({64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 128)}).size();
    SizedPictures pictures(loader, oneSmallPicture * 2 + oneSmallPicture / 2, // room for two
                           std::make_shared<ScalingSlots>(2));

    const RequestedSize a{64, 32};
    const RequestedSize b{32, 64};
    // The width follows from the 200 x 100 original: 32 * 200 / 100 = 64. Although the pixels
    // match a's, this request still loads again below.
    const RequestedSize c{std::nullopt, 32}; // 64 x 32, proportions kept
    EXPECT_EQ(decoded(pictures.get("wide", a)).mWidth, 64);
    EXPECT_EQ(decoded(pictures.get("wide", b)).mHeight, 64);
    EXPECT_EQ(loads, 2);
    // This hit also makes a more recent than b. Without it a would be the one evicted next.
    EXPECT_EQ(decoded(pictures.get("wide", a)).mHeight, 32); // cached
    EXPECT_EQ(loads, 2);
    const Picture third = decoded(pictures.get("wide", c)); // evicts b, the least recent
    EXPECT_EQ(third.mWidth, 64);
    EXPECT_EQ(third.mHeight, 32);
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(decoded(pictures.get("wide", a)).mWidth, 64);
    EXPECT_EQ(loads, 3);
    // The fourth load shows that b had really been evicted.
    EXPECT_EQ(decoded(pictures.get("wide", b)).mWidth, 32);
    EXPECT_EQ(loads, 4);

    EXPECT_EQ(pictures.get("absent", a).mOutcome, SizedPictures::Outcome::NotFound);
    EXPECT_EQ(pictures.get("broken", a).mOutcome, SizedPictures::Outcome::Broken);
}

TEST(SizedPicturesTest, WhileEveryScalingSlotIsTakenLargeNewSizesAreBusyAndTheRestIsServed) {
    const Bytes original = encodePng({100, 100, std::vector<std::uint8_t>(100 * 100 * 4, 90)});
    const auto loader = [&](const std::string& name, std::string&) -> std::optional<Bytes> {
        return name == "square" ? std::optional<Bytes>(original) : std::nullopt;
    };
    const auto slots = std::make_shared<ScalingSlots>(1);
    SizedPictures avatars(loader, 64u << 20, slots);
    SizedPictures creatives(loader, 64u << 20, slots); // shares the one slot
    const RequestedSize large{1100, 1000}; // just over LARGE_SCALING_PIXELS
    // Fills the avatars cache with this size and must return the slot, or tryTake() below would
    // fail.
    ASSERT_EQ(avatars.get("square", large).mOutcome, SizedPictures::Outcome::Found);

    // The test holds the only slot itself, so Busy needs no second thread and no timing.
    ASSERT_TRUE(slots->tryTake()); // a large scaling runs elsewhere
    EXPECT_EQ(avatars.get("square", {1000, 1100}).mOutcome, SizedPictures::Outcome::Busy);
    // The avatars cache holds this size, but creatives has its own cache and would have to scale.
    EXPECT_EQ(creatives.get("square", large).mOutcome, SizedPictures::Outcome::Busy);
    EXPECT_EQ(decoded(avatars.get("square", large)).mWidth, 1100); // cached
    // 1024 * 1024 = 1,048,576 pixels, against 1,100,000 for the large size.
    EXPECT_EQ(decoded(avatars.get("square", {1024, 1024})).mWidth, 1024); // not large: never waits
    EXPECT_EQ(decoded(creatives.get("square", {400, 400})).mWidth, 400);
    EXPECT_EQ(avatars.get("nobody", {1000, 1100}).mOutcome, SizedPictures::Outcome::NotFound);
    slots->giveBack();
    EXPECT_EQ(decoded(avatars.get("square", {1000, 1100})).mHeight, 1100);
    // Succeeds only if the scaling just before gave the slot back.
    EXPECT_EQ(decoded(creatives.get("square", large)).mWidth, 1100);
}

} // namespace
} // namespace velmora::profilesvc
