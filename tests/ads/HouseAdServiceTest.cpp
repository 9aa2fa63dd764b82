// The requests sent to the house-ad service and the checks on its answers, which come
// from outside the game and are trusted for nothing.
#include "ads/AdsConfig.h"
#include "ads/HouseAdNetworks.h"
#include "ads/HouseAdService.h"
#include "engine/Settings.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Only letters, digits and the four marks "-", "_", "." and "~" come through unchanged here; the
// rest turn into percent codes. In the second value "&" becomes %26 and "=" becomes %3D, so
// "unit=evil" stays part of one value instead of starting a parameter of its own.
TEST(HouseAdServiceTest, QueryValuesAreEscapedSoAnIdentifierCannotAddParameters) {
    EXPECT_EQ(queryValue("ca-app-pub-3940256099942544/6300978111"), "ca-app-pub-3940256099942544%2F6300978111");
    EXPECT_EQ(queryValue("a&unit=evil b"), "a%26unit%3Devil%20b");
    EXPECT_EQ(queryValue("Aa0-_.~"), "Aa0-_.~");
    // The service address ends in a slash here and has none in the event address below, yet both
    // join to a single slash before "ads". The closing true is what adds test=1.
    EXPECT_EQ(fillAddress("http://127.0.0.1:7080/", {"primary", "banner", "app&1", "unit/2", true}),
              "http://127.0.0.1:7080/ads/v1/fill?network=primary&format=banner&app=app%261&unit=unit%2F2&test=1");
    EXPECT_EQ(eventAddress("http://127.0.0.1:7080", "f 1", "click"),
              "http://127.0.0.1:7080/ads/v1/event?fillId=f%201&kind=click");
    // The size is held as floats but must be written as whole numbers, 728 and not 728.0. It is
    // joined with "?" or, when the address already has a query, with "&"; a null size leaves the
    // address as it was.
    const BannerSize large{728.0f, 90.0f};
    EXPECT_EQ(pictureAddress("http://h/ads/v1/creatives/play.png", &large),
              "http://h/ads/v1/creatives/play.png?width=728&height=90");
    EXPECT_EQ(pictureAddress("http://h/p.png?v=2", &large), "http://h/p.png?v=2&width=728&height=90");
    EXPECT_EQ(pictureAddress("http://h/p.png", nullptr), "http://h/p.png");
}

// The tests below build their bad answers by replacing pieces of this text, so the spelling of
// each piece matters, down to the missing blanks after the colons.
constexpr const char* GOOD_FILL =
    R"({"fill":true,"fillId":"f-17","creative":"invite-a-friend","format":"interstitial",)"
    R"("image":"http://127.0.0.1:7080/ads/v1/creatives/invite-a-friend.png","width":1280,"height":720,)"
    R"("click":"https://velmora.example/invite","duration":5,"test":true})";

TEST(HouseAdServiceTest, AGoodFillIsReadWhole) {
    const FillAnswer answer = readFillAnswer(GOOD_FILL, "interstitial");
    // The fill is only worth reading once the answer counts as filled, so any other kind ends the
    // test here and prints the reader's own reason.
    ASSERT_EQ(answer.mKind, FillAnswer::Kind::Filled) << answer.mError;
    EXPECT_EQ(answer.mFill.mFillId, "f-17");
    EXPECT_EQ(answer.mFill.mCreative, "invite-a-friend");
    EXPECT_EQ(answer.mFill.mImage, "http://127.0.0.1:7080/ads/v1/creatives/invite-a-friend.png");
    EXPECT_EQ(answer.mFill.mWidth, 1280);
    EXPECT_EQ(answer.mFill.mHeight, 720);
    EXPECT_EQ(answer.mFill.mClick, "https://velmora.example/invite");
    EXPECT_DOUBLE_EQ(answer.mFill.mDuration, 5.0);
    EXPECT_TRUE(answer.mFill.mTest);
    EXPECT_TRUE(answer.mNote.empty());

    // Having no ad is a proper answer with a kind of its own, not a refusal, and it needs none of
    // the other fields.
    EXPECT_EQ(readFillAnswer(R"({"fill":false})", "banner").mKind, FillAnswer::Kind::NoFill);
}

// Apart from the first three bodies, each case departs from the good fill in a single point, so a
// refusal can be put down to that point alone.
TEST(HouseAdServiceTest, AFillThatDoesNotCheckOutIsRefused) {
    const std::string good = GOOD_FILL;
    // If the piece is not in the text, find gives npos and replace throws std::out_of_range. A
    // case that no longer matches GOOD_FILL therefore fails loudly instead of testing the
    // unchanged answer.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The format is the one the game asked for. "another format" sends the good body untouched but
    // asks for a banner, while the body says interstitial.
    struct Case {
        const char* name;
        std::string body;
        const char* format;
    };
    const Case cases[] = {
        {"not JSON", "<html>busy</html>", "interstitial"},
        {"not an object", "[1,2]", "interstitial"},
        {"no fill flag", R"({"fillId":"x"})", "interstitial"},
        {"another format", good, "banner"},
        {"no fill id", replaced(R"("fillId":"f-17")", R"("fillId":"")"), "interstitial"},
        {"a fill id with blanks", replaced(R"("fillId":"f-17")", R"("fillId":"f 17")"), "interstitial"},
        {"a picture elsewhere than the web", replaced("http://127.0.0.1:7080/ads", "file:///etc"), "interstitial"},
        {"a size of zero", replaced(R"("width":1280)", R"("width":0)"), "interstitial"},
        {"a huge picture", replaced(R"("height":720)", R"("height":100000)"), "interstitial"},
        {"a size as text", replaced(R"("width":1280)", R"("width":"1280")"), "interstitial"},
        {"no duration", replaced(R"("duration":5,)", ""), "interstitial"},
        {"a negative duration", replaced(R"("duration":5)", R"("duration":-1)"), "interstitial"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const FillAnswer answer = readFillAnswer(entry.body, entry.format);
        EXPECT_EQ(answer.mKind, FillAnswer::Kind::Refused);
        EXPECT_FALSE(answer.mError.empty());
    }
}

// A bad picture address costs the whole fill, but the ad can be shown without a link. The fill is
// kept, its click is emptied and the note records that something was dropped.
TEST(HouseAdServiceTest, AClickAddressThatIsNotOnTheWebOnlyDropsTheClick) {
    std::string body = GOOD_FILL;
    const std::string from = "https://velmora.example/invite";
    body.replace(body.find(from), from.size(), "intent://settings");
    const FillAnswer answer = readFillAnswer(body, "interstitial");
    ASSERT_EQ(answer.mKind, FillAnswer::Kind::Filled);
    EXPECT_TRUE(answer.mFill.mClick.empty());
    EXPECT_FALSE(answer.mNote.empty());
}

TEST(HouseAdServiceTest, TheSettingsGiveEachNetworkItsIdentifiers) {
    engine::Settings settings;
    // loadText gives something that tests true when it has a complaint, so success is the false
    // case.
    ASSERT_FALSE(settings.loadText(R"(
[ads]
enabled = true
address = "http://127.0.0.1:7080"
launchFrequency = -1
primaryBannerPriority = 1
[ads.primary]
appId = "house-app"
[ads.android]
bannerId = "a-banner"
interstitialId = "a-inter"
rewardId = "a-reward"
appOpenId = "a-open"
[ads.ios]
bannerId = "i-banner"
[ads.test]
bannerId = "t-banner"
[ads.secondary]
androidAppId = "s-android"
iosAppId = "s-ios"
)", "test"));
    AdsConfig config = AdsConfig::fromSettings(settings);
    EXPECT_TRUE(settings.problems().empty());
    EXPECT_EQ(config.interstitialLaunchFrequncy, -1);
    EXPECT_EQ(config.primaryBannerPriority, 1);
    // Neither this switch nor test mode is in the text above, so these two lines check the
    // defaults.
    EXPECT_TRUE(config.showInterstitialOnLaunch);
    EXPECT_FALSE(config.useTestAds);

    // No platform is named yet, and the units come from the android section. They are looked up by
    // placement name, "banner" or "appOpen", not by the key used in the settings.
    const HouseAdSetup primary = primarySetup(config);
    EXPECT_EQ(primary.mNetwork, "primary");
    EXPECT_EQ(primary.mService, "http://127.0.0.1:7080");
    EXPECT_EQ(primary.mApp, "house-app");
    EXPECT_EQ(primary.mUnits.at("banner"), "a-banner");
    EXPECT_EQ(primary.mUnits.at("appOpen"), "a-open");
    const HouseAdSetup secondary = secondarySetup(config);
    EXPECT_EQ(secondary.mApp, "s-android");
    // The secondary network has no unit settings here, so the placement's name itself serves as
    // the unit.
    EXPECT_EQ(secondary.mUnits.at("rewardedVideo"), "rewardedVideo");

    // Test mode: the test units where set, the platform's elsewhere; iOS identifiers.
    settings.set("ads.testMode", "true");
    // The settings object is changed after a config was read from it, so the config has to be read
    // again before the setups are built.
    settings.set("ads.platform", "ios");
    config = AdsConfig::fromSettings(settings);
    const HouseAdSetup test = primarySetup(config);
    EXPECT_TRUE(test.mTest);
    EXPECT_EQ(test.mUnits.at("banner"), "t-banner");
    // There is no interstitial in the test section or the ios section. The result is empty and
    // does not fall back to android's "a-inter".
    EXPECT_EQ(test.mUnits.at("interstitial"), "");
    EXPECT_EQ(secondarySetup(config).mApp, "s-ios");
    EXPECT_TRUE(secondarySetup(config).mTest);

    // Nothing configured: no service, no identifiers, ads on.
    const AdsConfig empty = AdsConfig::fromSettings(engine::Settings{});
    EXPECT_TRUE(empty.useAds);
    EXPECT_TRUE(empty.serviceAddress.empty());
    EXPECT_TRUE(primarySetup(empty).mUnits.at("banner").empty());
    EXPECT_EQ(empty.interstitialLaunchFrequncy, 3);
}

} // namespace
} // namespace velmora
