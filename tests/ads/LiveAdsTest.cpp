// The ad manager with both networks talking to a real house-ad service on loopback, in
// virtual time: every placement loads, the banner strip shows at the size the screen asks
// for, interstitials are paced, rewarded views pay only when watched to the end, the
// launch ad follows the launch counter, clicks open only web addresses, and every failure
// (ads off, no service, no fill, a picture that is none) leaves nothing ready and says why
// in the log.
#include "LiveAdsTestSupport.h"
#include "LoopbackPorts.h"

#include "ads/AdLayer.h"
#include "ads/BannerAdView.h"
#include "ads/InterstitialAdView.h"
#include "ads/RewardedAdView.h"
#include "engine/DisplayMetrics.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/SpriteLibrary.h"
#include "engine/TextLabel.h"
#include "engine/WebLinks.h"
#include "engine/headless/HeadlessBackend.h"
#include "profile/GameContext.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::HouseAdServer;

// Plays ad sessions from loading to closing and checks them from both ends: the ad manager's
// flags, events and views in the app, and the events the service has recorded for a fill. A
// LiveApp joins an app to a service address; settings and context values that influence loading
// must be in place before startAds. Frames run in virtual time while the requests are real, so
// settleAds is called wherever an answer has to arrive before the next step. Fill ids tie a view
// in the app to its record at the service.
constexpr int FPS = 60;

// One app with its ad manager, pointed at a service. Tests that go through several cases build a
// new one per case, so counters and pacing start afresh while the service may be shared.
struct LiveApp {
    explicit LiveApp(const std::string& address, std::map<std::string, std::string> extra = {}) {
        std::map<std::string, std::string> settings = testing::adSettings(address);
        for (auto& [key, value] : extra) {
            // Assignment through operator[] replaces a default of the same name; insert would keep
            // the default and the test's own setting would be lost.
            settings[key] = value;
        }
        testing::useAdService(app, settings, lines);
    }
    HouseAdNetwork& primary() { return testing::houseNetwork(ads.primaryNetwork()); }
    HouseAdNetwork& secondary() { return testing::houseNetwork(ads.secondaryNetwork()); }
    // A view marked for destruction counts as gone, so a test can check for a closed ad right
    // after the tap that closed it.
    engine::SceneObject* find(const std::string& path) {
        engine::SceneObject* found = app.scene().find(std::string(AdLayer::NAME) + "/" + path);
        return found != nullptr && !found->isDestroyPending() ? found : nullptr;
    }
    void tap(const std::string& path) {
        engine::SceneObject* object = find(path);
        // ASSERT leaves only this function. After a missing object the test goes on, with the
        // failure recorded.
        ASSERT_NE(object, nullptr) << path;
        const engine::Vector3 at = object->position();
        app.headless()->tap({at.x, at.y});
        // The tap is handled in this frame, so each tap also moves the ad's time on by a sixtieth
        // of a second; exact frame counts must allow for it.
        app.step();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            app.step();
        }
    }

    // Declared before app and so destroyed after it, because the app's log keeps adding to it for
    // as long as the app runs.
    std::vector<std::string> lines;
    engine::App app;
    // Initialised after app, which it needs, and before the constructor's body, so the manager is
    // already fetched when the service settings are given.
    AdHelper& ads = AdHelper::of(app);
};

TEST(LiveAdsTest, EveryPlacementLoadsAndTheBannerStripShowsAtTheBottom) {
    HouseAdServer service;
    LiveApp live(service.address());
    ASSERT_TRUE(testing::startAds(live.app));
    AdHelper& ads = live.ads;
    EXPECT_TRUE(ads.primaryBannerLoaded);
    EXPECT_TRUE(ads.interstitial.has_value());
    EXPECT_TRUE(ads.rewardBasedVideo.has_value());
    EXPECT_TRUE(ads.mAppLaunchAdReady);
    EXPECT_TRUE(ads.secondaryBannerReady);
    EXPECT_TRUE(ads.secondaryVideoReady);
    EXPECT_TRUE(ads.secondaryRewardReady);
    EXPECT_TRUE(ads.interstitialAdReady());
    EXPECT_TRUE(ads.rewardVideoReady());
    // The flags alone could hide a placement that failed, so the log must not speak of a missing
    // ad either.
    EXPECT_FALSE(testing::logged(live.lines, "no ad")) << live.lines.size();

    // The secondary banner is preferred unless the primary one is asked for first.
    ads.ShowBanner();
    BannerAdView* banner = live.secondary().bannerView(placement::BANNER);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->object().activeInHierarchy());
    // The primary network has a banner loaded too, but must not have built a view for it.
    EXPECT_EQ(live.primary().bannerView(placement::BANNER), nullptr);
    const engine::Vector2 size = banner->object().size();
    EXPECT_EQ(size.x, AdHelper::LARGE_BANNER.mWidth); // a desktop screen is large
    EXPECT_EQ(size.y, AdHelper::LARGE_BANNER.mHeight);
    // The position is the strip's middle, so half the height is taken off to compare its lower
    // edge with the screen's.
    EXPECT_FLOAT_EQ(banner->object().position().y - size.y / 2.0f, -AdLayer::SCREEN.y / 2.0f);
    const HouseAdFill* fill = live.secondary().lastFill(placement::BANNER);
    ASSERT_NE(fill, nullptr);
    // The impression is a real request; without waiting for it the count could still be 0.
    ASSERT_TRUE(testing::settleAds(live.app));
    EXPECT_EQ(service.events(fill->mFillId, "impression"), 1);

    // A tap follows its link in the browser and is recorded.
    live.tap("secondaryBanner");
    ASSERT_TRUE(testing::settleAds(live.app));
    // Comparing the whole list also shows that the tap opened one link and no more.
    EXPECT_EQ(live.app.context<engine::WebLinks>().mOpened, std::vector<std::string>{fill->mClick});
    EXPECT_EQ(service.events(fill->mFillId, "click"), 1);

    ads.HideBanner();
    EXPECT_FALSE(banner->object().activeInHierarchy());
    // Showing the hidden strip again uses the same fill, so the service's count for it must stay
    // at 1.
    ads.ShowBanner();
    ASSERT_TRUE(testing::settleAds(live.app));
    EXPECT_EQ(service.events(fill->mFillId, "impression"), 1); // one impression per fill
}

TEST(LiveAdsTest, TheScreensDiagonalPicksTheBannerTheServiceDrawsForIt) {
    struct Case {
        const char* name;
        engine::DisplayMetrics display;
        BannerSize expected;
    };
    // The size follows from the diagonal in inches: 1920 by 1200 pixels have a diagonal of about
    // 2264, and at 323.4 per inch that is 7.0; 1920 by 1080 have about 2203, and at 440.6 that is
    // 5.0.
    const Case cases[] = {
        {"7 inch tablet", {1920, 1200, 323.4f, 0}, AdHelper::LARGE_BANNER},
        {"5 inch phone", {1920, 1080, 440.6f, 0}, AdHelper::STANDARD_BANNER},
    };
    HouseAdServer service;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        LiveApp live(service.address(), {{"ads.primaryBannerPriority", "1"}});
        // Set before the ads start, because the size is part of what the service is asked for; a
        // later change would come after the picture was drawn.
        live.app.context<engine::DisplayMetrics>() = entry.display;
        ASSERT_TRUE(testing::startAds(live.app));
        live.ads.ShowBanner();
        BannerAdView* banner = live.primary().bannerView(placement::BANNER);
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->object().size().x, entry.expected.mWidth);
        EXPECT_EQ(banner->object().size().y, entry.expected.mHeight);
        const auto* image = banner->object().getComponent<engine::Image>();
        const engine::Sprite* picture = live.app.context<engine::SpriteLibrary>().find(image->mSprite);
        ASSERT_NE(picture, nullptr);
        // The picture's own pixels are checked, not just the strip's size, so a picture of another
        // size stretched to fit would fail.
        EXPECT_EQ(picture->mWidth, static_cast<int>(entry.expected.mWidth)); // drawn for that size
        EXPECT_EQ(picture->mHeight, static_cast<int>(entry.expected.mHeight));
        // The other network may have no view at all or a hidden one; both are fine as long as only
        // one strip shows.
        EXPECT_FALSE(live.secondary().bannerView(placement::BANNER) != nullptr &&
                     live.secondary().bannerView(placement::BANNER)->visible());
    }
}

TEST(LiveAdsTest, InterstitialsAreShownThenPacedNinetySecondsApart) {
    HouseAdServer service;
    LiveApp live(service.address());
    ASSERT_TRUE(testing::startAds(live.app));
    AdHelper& ads = live.ads;
    int closed = 0;
    auto watch = ads.onInterstitialClosed.connect([&closed] { ++closed; });

    // Starting the ads has already used some virtual time, so the run is measured up to 58 s on
    // the clock, not 58 s from here. Two seconds later the first interstitial is due.
    live.app.runFor(58.0 - live.app.clock().unscaledTime());
    EXPECT_FALSE(ads.goodTimeToShowInterstitial());
    live.app.runFor(2.0);
    ASSERT_TRUE(ads.goodTimeToShowInterstitial());
    // Kept now because closing the ad loads the next one, which replaces the fill in
    // ads.interstitial.
    const std::string fillId = ads.interstitial->mFillId;
    ASSERT_TRUE(ads.ShowInterstitial());
    const double shownAt = live.app.clock().unscaledTime();
    ASSERT_NE(live.find("primary-interstitial"), nullptr);
    ASSERT_TRUE(testing::settleAds(live.app)); // the service takes a click only after the impression

    // The creative follows its link; the close button comes after the ad's duration.
    live.tap("primary-interstitial/creative");
    // 300 frames, added to the frame of the tap before them, carry the ad past its 5 s, when the
    // close button can be tapped.
    live.frames(5 * FPS);
    live.tap("primary-interstitial/closeButton");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(live.find("primary-interstitial"), nullptr);
    ASSERT_TRUE(testing::settleAds(live.app)); // the next one is loaded
    EXPECT_TRUE(ads.interstitialAdReady());
    // A different id shows that a fresh ad was fetched and the used one is not offered twice.
    EXPECT_NE(ads.interstitial->mFillId, fillId);
    EXPECT_EQ(service.events(fillId, "impression"), 1);
    EXPECT_EQ(service.events(fillId, "click"), 1);
    EXPECT_EQ(live.app.context<engine::WebLinks>().mOpened.size(), 1u);

    // A second request 60 s after the first is refused; after 90 s it is allowed.
    live.app.runFor(shownAt + 60.0 - live.app.clock().unscaledTime());
    EXPECT_FALSE(ads.goodTimeToShowInterstitial());
    // The pause counts from shownAt, when the ad opened, not from its closing: 60 s plus these 30
    // make 90.
    live.app.runFor(30.0);
    EXPECT_TRUE(ads.goodTimeToShowInterstitial());
}

TEST(LiveAdsTest, ARewardedViewClosedEarlyReportsNothingEvenAfterAnEarnedOne) {
    HouseAdServer service;
    LiveApp live(service.address());
    ASSERT_TRUE(testing::startAds(live.app));
    AdHelper& ads = live.ads;
    std::vector<int> closes;
    // The event carries 1 for an earned view and 0 for one closed early; keeping the values in a
    // list shows their order and that no close is reported twice.
    auto watch = ads.onRewardAdClosed.connect([&closes](int rewarded) { closes.push_back(rewarded); });

    const std::string fillId = ads.rewardBasedVideo->mFillId;
    ads.ShowRewardVideo();
    ASSERT_NE(live.find("primary-rewarded"), nullptr);
    // The service takes a completion only after the impression; in virtual time the view's
    // 15 s pass before the impression's request has been answered.
    ASSERT_TRUE(testing::settleAds(live.app));
    // 15 s are 900 frames; the two extra ones cover the opening frame and the rounding at the end.
    live.frames(15 * FPS + 2);
    ASSERT_TRUE(testing::settleAds(live.app));
    EXPECT_EQ(service.events(fillId, "complete"), 1);
    live.tap("primary-rewarded/closeButton");
    // The report comes 30 frames after the frame of the tap. That frame and these 29 pass without
    // it, and the next one brings it.
    live.frames(FPS / 2 - 1);
    EXPECT_TRUE(closes.empty()); // half a second after the close
    live.frames(1);
    EXPECT_EQ(closes, std::vector<int>{1});

    // The second view needs a newly loaded video, so the requests must finish before its fill is
    // read.
    ASSERT_TRUE(testing::settleAds(live.app));
    ASSERT_TRUE(ads.rewardBasedVideo.has_value());
    const std::string secondFill = ads.rewardBasedVideo->mFillId;
    ads.ShowRewardVideo();
    live.frames(10 * FPS);
    live.tap("primary-rewarded/closeButton");
    // Before the end the close button only brings up the question; this second tap is what really
    // closes the view.
    live.tap("primary-rewarded/warning/closeNowButton");
    live.frames(FPS);
    // The second entry must be 0: a result left over from the earned view would show up here as
    // another 1.
    EXPECT_EQ(closes, (std::vector<int>{1, 0}));
    ASSERT_TRUE(testing::settleAds(live.app));
    EXPECT_EQ(service.events(secondFill, "complete"), 0);
}

TEST(LiveAdsTest, TheLaunchAdShowsOnTheLaunchesTheCounterPicks) {
    struct Case {
        int counter;
        const char* frequency;
        bool shown;
    };
    // With frequency 3 the counter must divide evenly: 6 does, 7 leaves 1. With -1 the second
    // launch qualifies and the first does not.
    const Case cases[] = {{6, "3", true}, {7, "3", false}, {2, "-1", true}, {1, "-1", false}};
    HouseAdServer service;
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.counter) + " every " + entry.frequency);
        LiveApp live(service.address(), {{"ads.launchFrequency", entry.frequency}});
        // The counter has to be set before the ads start and the launch ad is considered.
        live.app.context<GameContext>().mAppOpenCount = entry.counter;
        ASSERT_TRUE(testing::startAds(live.app));
        ASSERT_TRUE(live.ads.mAppLaunchAdReady);
        EXPECT_EQ(live.ads.goodTimeToShowAppOpenAd(), entry.shown);
        live.ads.showAppOpenAd();
        EXPECT_EQ(live.find("primary-appOpen") != nullptr, entry.shown);
        // Expected in all four cases: the flag is set once the launch ad has been considered,
        // whether or not it was shown.
        EXPECT_TRUE(live.ads.showedInterstitialAdOnlaunch);
    }
}

TEST(LiveAdsTest, WithAdsOffNothingShowsAndTheLaunchAdNeverQualifies) {
    HouseAdServer service;
    LiveApp live(service.address(), {{"ads.enabled", "false"}});
    live.app.context<GameContext>().mAppOpenCount = 3;
    ASSERT_TRUE(testing::startAds(live.app));
    AdHelper& ads = live.ads;
    EXPECT_TRUE(ads.mAppLaunchAdReady); // still asked for
    EXPECT_FALSE(ads.goodTimeToShowAppOpenAd());
    EXPECT_FALSE(ads.interstitialAdReady());
    EXPECT_FALSE(ads.rewardVideoReady());
    // Two minutes put the pacing out of the question, so the refusal below can only come from the
    // ads being off.
    live.app.runFor(120.0);
    ads.ShowBanner();
    EXPECT_FALSE(ads.ShowInterstitial());
    ads.ShowRewardVideo();
    ads.showAppOpenAd();
    const engine::SceneObject* layer = live.app.scene().find(AdLayer::NAME);
    ASSERT_NE(layer, nullptr);
    // The layer itself exists even with ads off; having no children shows that none of the calls
    // above left a view in it.
    EXPECT_EQ(layer->childCount(), 0u);
}

TEST(LiveAdsTest, FailuresLeaveNothingReadyAndSayWhyInTheLog) {
    struct Case {
        const char* name;
        std::function<void(profilesvc::ServicesOptions&)> adjust;
        bool serviceDown;
        const char* logged;
    };
    const Case cases[] = {
        {"service down", {}, true, "did not fill"},
        {"no fill", [](profilesvc::ServicesOptions& options) { options.mAds.mFillRate = 0.0; }, false, "no fill"},
        // Picture addresses that lead back to the fill request: an answer, but no picture.
        {"not a picture",
         [](profilesvc::ServicesOptions& options) {
             // The picture's path is appended to the public address, which ends in an open query
             // parameter. Fetching a picture therefore becomes another fill request, whose answer
             // cannot be decoded as an image.
             const int port = testing::closedLoopbackPort(); // the public address needs it before the start
             options.mPort = port;
             options.mPublicAddress = "http://127.0.0.1:" + std::to_string(port) +
                                      "/ads/v1/fill?network=primary&format=banner&app=a&unit=u&at=";
         },
         false, "does not decode"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        HouseAdServer service(entry.adjust);
        // For the service that is down, a port nobody listens on takes the place of the running
        // server. The others use the local address, since the public one may have been bent to
        // spoil the pictures.
        LiveApp live(entry.serviceDown ? testing::loopbackUrl(testing::closedLoopbackPort()) : service.localAddress());
        std::vector<bool> rewardLoaded;
        // Connected before the ads start, or the first report of a failed load would be missed.
        auto watch = live.ads.onRewardAdLoadedEvent.connect([&](bool available) { rewardLoaded.push_back(available); });
        ASSERT_TRUE(testing::startAds(live.app));
        AdHelper& ads = live.ads;
        EXPECT_FALSE(ads.primaryBannerLoaded);
        EXPECT_FALSE(ads.secondaryBannerReady);
        EXPECT_FALSE(ads.interstitialAdReady());
        EXPECT_FALSE(ads.rewardVideoReady());
        EXPECT_FALSE(ads.mAppLaunchAdReady);
        EXPECT_EQ(rewardLoaded, std::vector<bool>{false});
        EXPECT_TRUE(testing::logged(live.lines, entry.logged)) << ::testing::PrintToString(live.lines);

        live.app.runFor(120.0);
        ads.ShowBanner();
        EXPECT_FALSE(ads.ShowInterstitial());
        ads.ShowRewardVideo();
        // The first false came from loading; the second is the answer to ShowRewardVideo when
        // there is no video to show.
        EXPECT_EQ(rewardLoaded, (std::vector<bool>{false, false}));
        EXPECT_EQ(live.app.scene().find(AdLayer::NAME)->childCount(), 0u);
    }
}

TEST(LiveAdsTest, AnAppThatCannotDecodePicturesShowsNoAds) {
    HouseAdServer service;
    LiveApp live(service.address());
    // Cleared before the ads start, so the manager finds no decoder when it begins to load.
    live.app.context<engine::PictureDecoder>().mDecode = nullptr;
    ASSERT_TRUE(testing::startAds(live.app));
    EXPECT_FALSE(live.ads.interstitialAdReady());
    EXPECT_TRUE(testing::logged(live.lines, "cannot decode pictures"));
}

TEST(LiveAdsTest, TestModeAsksForTheServicesTestAdsAndSaysSo) {
    HouseAdServer service;
    LiveApp live(service.address(), {{"ads.testMode", "true"}});
    ASSERT_TRUE(testing::startAds(live.app));
    live.ads.ShowBanner();
    const HouseAdFill* fill = live.secondary().lastFill(placement::BANNER);
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(fill->mTest);
    engine::SceneObject* tag = live.find("secondaryBanner/adTag/text");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getComponent<engine::TextLabel>()->mText, "Test Ad");
    ASSERT_TRUE(live.ads.interstitial.has_value());
    // Checked on the primary network as well, since the banner above came from the secondary one
    // and each asks for its own fills.
    EXPECT_TRUE(live.primary().lastFill(placement::INTERSTITIAL)->mTest);
}

} // namespace
} // namespace velmora
