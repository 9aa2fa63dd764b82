// The ad manager as the title and the table see it before any advertising kit is
// configured: one per app across scene loads, nothing ever ready, a video request answered
// with "none available"; and its pacing of interstitials and the launch ad.
#include "ads/AdHelper.h"
#include "engine/App.h"
#include "profile/GameContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

// Drives the app's one AdHelper first with no ad network behind it, then with a kit that counts
// what reaches it. Time passes through runFor and the launch number comes from GameContext, so the
// pacing of interstitials and the launch ad can be checked at exact values. A video request with
// no network is answered by the loaded event carrying false, and the closed event stays silent.
TEST(TitleAdsTest, WithoutAKitNothingIsReadyAndAVideoRequestSaysSo) {
    engine::App app;
    AdHelper& ads = AdHelper::of(app);
    std::vector<bool> loaded;
    int closed = 0;
    auto loads = ads.onRewardAdLoadedEvent.connect([&](bool available) { loaded.push_back(available); });
    auto closes = ads.onRewardAdClosed.connect([&](int) { ++closed; });

    app.scenes().registerScene("Empty", [](engine::App&) {});
    app.loadScene("Empty");
    // Well past the minute after which an interstitial may come when a kit is present, so the
    // refusals below are due to the missing kit and not to the pacing.
    app.runFor(120.0);
    EXPECT_EQ(&AdHelper::of(app), &ads);
    EXPECT_FALSE(ads.rewardVideoReady());
    EXPECT_FALSE(ads.interstitialAdReady());
    EXPECT_FALSE(ads.goodTimeToShowInterstitial());

    ads.ShowRewardVideo();
    EXPECT_EQ(loaded, std::vector<bool>{false});
    EXPECT_EQ(closed, 0);
    ads.ShowBanner();
    // The flag follows the request even though no kit is there to draw a banner.
    EXPECT_TRUE(ads.showingBannerAd);
    ads.HideBanner();
    EXPECT_FALSE(ads.showingBannerAd);
    ads.ShowInterstitial(); // shows nothing and does not fail
}

// Reports an interstitial and a reward as ready at all times, so whether one is due depends on the
// ad manager alone.
class CountingKit : public AdNetwork {
public:
    void setBannerVisible(bool visible) override { mBanner = visible; }
    bool interstitialReady() const override { return true; }
    void showInterstitial() override { ++mInterstitials; }
    bool rewardReady() const override { return true; }
    void showReward() override { ++mRewards; }

    bool mBanner = false;
    int mInterstitials = 0;
    int mRewards = 0;
};

// An app whose ad manager has the counting kit plugged in.
struct AdsWithKit {
    AdsWithKit() {
        auto owned = std::make_unique<CountingKit>();
        // The plain pointer is taken before the move, because the ad manager owns the kit from
        // then on. It is good only while the manager keeps this kit.
        kit = owned.get();
        ads.setNetwork(std::move(owned));
    }
    engine::App app;
    AdHelper& ads = AdHelper::of(app);
    CountingKit* kit = nullptr;
};

TEST(TitleAdsTest, InterstitialsComeAMinuteAfterStartThenNinetySecondsApart) {
    AdsWithKit parts;
    engine::App& app = parts.app;
    AdHelper& ads = parts.ads;
    CountingKit& counts = *parts.kit;

    app.runFor(59.0);
    EXPECT_FALSE(ads.goodTimeToShowInterstitial());
    app.runFor(1.0);
    EXPECT_TRUE(ads.goodTimeToShowInterstitial());
    ads.ShowInterstitial();
    EXPECT_EQ(counts.mInterstitials, 1);

    // The second wait counts from the interstitial shown at 60 seconds: at 120 only 60 have
    // passed, and at 150 the 90 are complete.
    app.runFor(60.0);
    EXPECT_FALSE(ads.goodTimeToShowInterstitial());
    app.runFor(30.0);
    EXPECT_TRUE(ads.goodTimeToShowInterstitial());

    ads.ShowRewardVideo();
    EXPECT_EQ(counts.mRewards, 1);
    ads.ShowBanner();
    EXPECT_TRUE(counts.mBanner);
}

TEST(TitleAdsTest, TheLaunchAdIsDueOnTheLaunchesItsFrequencyPicks) {
    struct Case {
        int counter;
        int frequency;
        bool due;
    };
    // A positive frequency picks its multiples, so 6 every 3 is due and 7 is not, but a count of 0
    // is never due. A frequency of 0 picks no launch. With -1 the second launch is due and the
    // first is not.
    const Case cases[] = {{6, 3, true}, {7, 3, false}, {3, 3, true}, {0, 3, false},
                          {2, -1, true}, {1, -1, false}, {6, 0, false}, {-1, -1, false}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.counter) + " every " + std::to_string(entry.frequency));
        engine::App app;
        app.context<GameContext>().mAppOpenCount = entry.counter;
        AdHelper& ads = AdHelper::of(app);
        ads.adsConfig.interstitialLaunchFrequncy = entry.frequency;
        EXPECT_FALSE(ads.goodTimeToShowAppOpenAd()); // nothing loaded yet
        ads.appOpenAdLoaded(AppOpenAd{1});
        EXPECT_EQ(ads.goodTimeToShowAppOpenAd(), entry.due);

        // Handled once per launch, shown or not.
        ads.showAppOpenAd();
        // Set even in the cases where the ad was not due, which is why a second loaded ad cannot
        // become due in the same run.
        EXPECT_TRUE(ads.showedInterstitialAdOnlaunch);
        ads.appOpenAdLoaded(AppOpenAd{2});
        EXPECT_FALSE(ads.goodTimeToShowAppOpenAd());
    }
}

TEST(TitleAdsTest, AdsSwitchedOffShowNothing) {
    AdsWithKit parts;
    AdHelper& ads = parts.ads;
    CountingKit& counts = *parts.kit;
    // The kit still reports a reward as ready, so it is this switch that keeps the request from
    // reaching it.
    ads.adsConfig.useAds = false;
    parts.app.context<GameContext>().mAppOpenCount = 3;

    ads.ShowBanner();
    ads.ShowInterstitial();
    ads.ShowRewardVideo();
    ads.appOpenAdLoaded(AppOpenAd{1});
    EXPECT_FALSE(counts.mBanner);
    EXPECT_EQ(counts.mInterstitials, 0);
    EXPECT_EQ(counts.mRewards, 0);
    EXPECT_FALSE(ads.goodTimeToShowAppOpenAd());
}

} // namespace
} // namespace velmora
