// The ad manager's own decisions, on scripted networks in virtual time: what it asks for at
// start and after each show, which network serves a request, the pacing of interstitials
// and of the launch ad, the delayed close events of rewarded videos, and that failures
// only clear readiness.
#include "AdManagerTestSupport.h"

#include "engine/DisplayMetrics.h"
#include "profile/GameContext.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::ScriptedAds;
using testing::ScriptedAdNetwork;

// The ScriptedAds constructor starts the manager, so the primary's requests are already recorded
// before the first step of the app.
TEST(AdManagerTest, StartUpAsksForEveryAdAndTheSecondaryBannerOnceItsNetworkRuns) {
    ScriptedAds parts;
    ScriptedAdNetwork& primary = *parts.mPrimary;
    ScriptedAdNetwork& secondary = *parts.mSecondary;
    // Whole vectors are compared, so this also fixes the order of the requests and that none is
    // made twice.
    EXPECT_EQ(primary.mLoads,
              (std::vector<std::string>{placement::APP_OPEN, placement::BANNER, placement::INTERSTITIAL,
                                        placement::REWARDED}));
    EXPECT_TRUE(secondary.mLoads.empty()); // it has not started yet

    // The secondary banner is first asked for after 1 s, then every half second until the
    // network has started.
    parts.mApp.runFor(1.2);
    // The attempt at 1 s has passed by now and found the network not started, so it asked for
    // nothing.
    EXPECT_EQ(secondary.loadsOf(placement::BANNER), 0);
    secondary.start(true);
    // Starting triggers the two video requests at once, while the banner stays with its own timer:
    // at 1.45 s it is still not asked for, and the attempt at 1.5 s makes the request.
    EXPECT_EQ(secondary.mLoads, (std::vector<std::string>{placement::VIDEO, placement::REWARDED_VIDEO}));
    parts.mApp.runFor(0.25);
    EXPECT_EQ(secondary.loadsOf(placement::BANNER), 0);
    parts.mApp.runFor(0.1); // 1.5 s
    EXPECT_EQ(secondary.loadsOf(placement::BANNER), 1);

    // A second start of the same app changes nothing.
    parts.mAds.StartAdManager(AdsConfig{}, std::make_unique<ScriptedAdNetwork>(), nullptr);
    // The refused start must keep the first network object, otherwise the references held by this
    // test would no longer be the manager's networks.
    EXPECT_EQ(parts.mAds.primaryNetwork(), &primary);
}

// Two different waits are checked: 60 s from the start to the first interstitial, and 90 s from
// one shown interstitial to the next. Readiness is kept true on both sides of each limit, so only
// the clock can change the answer.
TEST(AdManagerTest, InterstitialsComeAMinuteAfterStartThenNinetySecondsApart) {
    ScriptedAds parts;
    parts.loadEverything();
    AdHelper& ads = parts.mAds;
    engine::App& app = parts.mApp;

    // loadEverything has already run the app for 1 s, hence 1 + 58 = 59.
    app.runFor(58.0); // 59 s after start
    EXPECT_TRUE(ads.interstitialAdReady());
    EXPECT_FALSE(ads.goodTimeToShowInterstitial());
    app.runFor(1.0);
    EXPECT_TRUE(ads.goodTimeToShowInterstitial());
    EXPECT_TRUE(ads.ShowInterstitial());
    EXPECT_TRUE(parts.mPrimary->visible(placement::INTERSTITIAL));

    // Closing it asks for the next one and tells the scenes.
    parts.mPrimary->close(placement::INTERSTITIAL, true);
    EXPECT_EQ(parts.mInterstitialsClosed, 1);
    EXPECT_EQ(parts.mPrimary->loadsOf(placement::INTERSTITIAL), 2);
    // The new request must be answered with an ad, or the refusal 60 s later could come from an
    // empty slot instead of the pacing.
    parts.mPrimary->answer(placement::INTERSTITIAL, true);

    app.runFor(60.0); // a second request 60 s later is refused...
    EXPECT_FALSE(ads.goodTimeToShowInterstitial());
    app.runFor(30.0); // ...and allowed after 90 s
    EXPECT_TRUE(ads.goodTimeToShowInterstitial());
}

// Each case sets which network is preferred and which has an ad, then asks once. A priority of 1
// tries the primary first and 0 the secondary, and either falls back to the other network when its
// own slot is empty. Forcing the secondary overrides the priority, but falls back in the same way.
TEST(AdManagerTest, TheInterstitialComesFromTheNetworkThePrioritiesPick) {
    struct Case {
        const char* name;
        bool forceSecondary;
        int primaryPriority;
        bool primaryLoaded;
        bool secondaryLoaded;
        const char* shownBy; // "primary", "secondary" or ""
        // Whether the request changes mLastInterShownTime. A forced show from the secondary leaves
        // it alone, while a forced request that falls back to the primary changes it, and so does
        // a request that finds no ad at all.
        bool timeRecorded;
    };
    const Case cases[] = {
        {"forced secondary", true, 1, true, true, "secondary", false},
        {"forced, but the secondary has none", true, 1, true, false, "primary", true},
        {"primary first", false, 1, true, true, "primary", true},
        {"primary has none", false, 1, false, true, "secondary", true},
        {"secondary first", false, 0, true, true, "secondary", true},
        {"secondary first, but it has none", false, 0, true, false, "primary", true},
        {"neither has one", false, 1, false, false, "", true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        ScriptedAds parts;
        AdHelper& ads = parts.mAds;
        ads.primaryPriority = entry.primaryPriority;
        parts.mPrimary->answer(placement::INTERSTITIAL, entry.primaryLoaded);
        // The secondary asks for its video only on starting, so this has to come before the answer
        // to that request.
        parts.mSecondary->start(true);
        parts.mSecondary->answer(placement::VIDEO, entry.secondaryLoaded);
        // Time has to move on, so that a show time stored by the request can differ from the one
        // read just below.
        parts.mApp.runFor(100.0);
        const double before = ads.mLastInterShownTime;

        const bool shown = ads.ShowInterstitial(entry.forceSecondary);
        // The std::string makes this compare characters; two plain const char pointers would be
        // compared by address.
        EXPECT_EQ(shown, std::string(entry.shownBy) != "");
        EXPECT_EQ(parts.mPrimary->visible(placement::INTERSTITIAL), std::string(entry.shownBy) == "primary");
        EXPECT_EQ(parts.mSecondary->visible(placement::VIDEO), std::string(entry.shownBy) == "secondary");
        EXPECT_EQ(ads.mLastInterShownTime != before, entry.timeRecorded);
    }
}

// Closing the secondary's video takes the same path as closing the primary's interstitial: one
// closed event and a new request. The count of 2 is the request made at the network's start plus
// the one made on closing.
TEST(AdManagerTest, TheSecondaryVideoIsReloadedAndReportedWhenItCloses) {
    ScriptedAds parts;
    parts.loadEverything();
    ASSERT_TRUE(parts.mAds.ShowInterstitial(true));
    EXPECT_FALSE(parts.mAds.secondaryVideoReady);
    // The false says the video was not watched to the end, which makes no difference here, as an
    // interstitial pays nothing.
    parts.mSecondary->close(placement::VIDEO, false);
    EXPECT_EQ(parts.mInterstitialsClosed, 1);
    EXPECT_EQ(parts.mSecondary->loadsOf(placement::VIDEO), 2);
}

// Two views run in one app, the earned one first, so that a reward flag left over from it would
// turn the second result into 1. An early close still raises the closed event, with 0 as its
// value.
TEST(AdManagerTest, ARewardedViewClosedEarlyReportsNothingEvenAfterAnEarnedOne) {
    ScriptedAds parts;
    parts.mPrimary->answer(placement::REWARDED, true);
    EXPECT_EQ(parts.mRewardLoaded, std::vector<bool>{true});
    AdHelper& ads = parts.mAds;
    engine::App& app = parts.mApp;

    // Watched to the end: 1, half a second after the close.
    ads.ShowRewardVideo();
    parts.mPrimary->earn(placement::REWARDED);
    parts.mPrimary->close(placement::REWARDED, true);
    // One frame short of the delay: neither the event nor the next request may have come yet. The
    // single step after it completes the delay and brings both.
    app.runFor(AdHelper::REWARD_CLOSED_DELAY - 1.0 / 60.0);
    EXPECT_TRUE(parts.mRewardClosed.empty());
    EXPECT_EQ(parts.mPrimary->loadsOf(placement::REWARDED), 1);
    app.step();
    EXPECT_EQ(parts.mRewardClosed, std::vector<int>{1});
    EXPECT_EQ(parts.mPrimary->loadsOf(placement::REWARDED), 2); // the next one is asked for

    // The next view is closed early: 0.
    parts.mPrimary->answer(placement::REWARDED, true);
    ads.ShowRewardVideo();
    // No earn call comes before this close, and that is what makes the view worth 0.
    parts.mPrimary->close(placement::REWARDED, false);
    app.runFor(AdHelper::REWARD_CLOSED_DELAY);
    EXPECT_EQ(parts.mRewardClosed, (std::vector<int>{1, 0}));
}

// The secondary differs from the primary in two ways. It asks for its next video at the moment of
// closing rather than after the delay, and an early close raises no event at all, where the
// primary reports 0.
TEST(AdManagerTest, ASecondaryRewardedViewPaysOnlyWhenCompleted) {
    for (const bool completed : {true, false}) {
        SCOPED_TRACE(completed ? "completed" : "closed early");
        ScriptedAds parts;
        parts.mPrimary->answer(placement::REWARDED, false); // the primary has none
        parts.mSecondary->start(true);
        parts.mSecondary->answer(placement::REWARDED_VIDEO, true);
        ASSERT_TRUE(parts.mAds.rewardVideoReady());

        parts.mAds.ShowRewardVideo();
        ASSERT_TRUE(parts.mSecondary->visible(placement::REWARDED_VIDEO));
        parts.mSecondary->close(placement::REWARDED_VIDEO, completed);
        EXPECT_EQ(parts.mSecondary->loadsOf(placement::REWARDED_VIDEO), 2);
        // The wait stops one frame before the delay ends, so the step that follows is the earliest
        // moment at which the reward may arrive.
        parts.mApp.runFor(AdHelper::SECONDARY_REWARD_DELAY - 1.0 / 60.0);
        EXPECT_TRUE(parts.mRewardClosed.empty());
        parts.mApp.step();
        EXPECT_EQ(parts.mRewardClosed, completed ? std::vector<int>{1} : std::vector<int>{});
    }
}

// Every start-up request of both networks is answered without an ad. The show calls must then do
// nothing harmful: no banner is shown, no interstitial is reported closed, and a video request
// answers that none is available.
TEST(AdManagerTest, FailedLoadsOnlyClearReadiness) {
    ScriptedAds parts;
    AdHelper& ads = parts.mAds;
    for (const char* format : {placement::APP_OPEN, placement::BANNER, placement::INTERSTITIAL, placement::REWARDED}) {
        parts.mPrimary->answer(format, false);
    }
    parts.mSecondary->start(true);
    parts.mSecondary->answer(placement::VIDEO, false);
    parts.mSecondary->answer(placement::REWARDED_VIDEO, false);
    // Well past the 60 s start wait, so the refusals below come from missing ads and not from the
    // pacing.
    parts.mApp.runFor(120.0);
    // Two rewarded loads failed but there is one event: the primary's failure reports false, and
    // the secondary's later failure adds nothing.
    EXPECT_EQ(parts.mRewardLoaded, std::vector<bool>{false}); // the title hides its button
    EXPECT_FALSE(ads.rewardVideoReady());
    EXPECT_FALSE(ads.interstitialAdReady());
    EXPECT_FALSE(ads.goodTimeToShowInterstitial());
    EXPECT_FALSE(ads.goodTimeToShowAppOpenAd());

    ads.ShowBanner();
    EXPECT_FALSE(ads.ShowInterstitial());
    ads.ShowRewardVideo();
    // The second false comes from ShowRewardVideo itself, which reports again that there is
    // nothing to show.
    EXPECT_EQ(parts.mRewardLoaded, (std::vector<bool>{false, false}));
    EXPECT_EQ(parts.mPrimary->showsOf(placement::BANNER), 0);
    EXPECT_EQ(parts.mInterstitialsClosed, 0);

    // A rewarded video of the other network keeps the button when the primary one fails.
    ScriptedAds other;
    other.mSecondary->start(true);
    other.mSecondary->answer(placement::REWARDED_VIDEO, true);
    other.mPrimary->answer(placement::REWARDED, false);
    // The event carries whether any network has a video, not the result of the load that raised
    // it, so the primary's failure is reported as true here.
    EXPECT_EQ(other.mRewardLoaded, (std::vector<bool>{true, true}));
}

// As with interstitials, 1 prefers the primary and 0 the secondary, with the other as fallback.
// Exactly one banner is visible when both have loaded, and hiding must clear whichever was chosen.
TEST(AdManagerTest, TheBannerComesFromThePreferredNetworkThatHasOne) {
    struct Case {
        int primaryBannerPriority;
        bool primaryLoaded;
        bool secondaryLoaded;
        bool primaryShown;
        bool secondaryShown;
    };
    const Case cases[] = {
        {1, true, true, true, false},  {1, false, true, false, true}, {1, true, false, true, false},
        {0, true, true, false, true},  {0, true, false, true, false}, {0, false, false, false, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE("priority " + std::to_string(entry.primaryBannerPriority) + " primary " +
                     std::to_string(entry.primaryLoaded) + " secondary " + std::to_string(entry.secondaryLoaded));
        AdsConfig config;
        // This goes through the configuration, which has to be filled before ScriptedAds is built,
        // because its constructor starts the manager.
        config.primaryBannerPriority = entry.primaryBannerPriority;
        ScriptedAds parts(config);
        parts.mPrimary->answer(placement::BANNER, entry.primaryLoaded);
        parts.mSecondary->start(true);
        // The secondary's banner is requested by a timer, so the app must run until then before
        // there is a request to answer.
        parts.mApp.runFor(AdHelper::SECONDARY_BANNER_START);
        parts.mSecondary->answer(placement::BANNER, entry.secondaryLoaded);

        parts.mAds.ShowBanner();
        // True even in the last case, where no banner is loaded: the flag records that a banner is
        // wanted, not that one is visible.
        EXPECT_TRUE(parts.mAds.showingBannerAd);
        EXPECT_EQ(parts.mPrimary->visible(placement::BANNER), entry.primaryShown);
        EXPECT_EQ(parts.mSecondary->visible(placement::BANNER), entry.secondaryShown);
        parts.mAds.HideBanner();
        EXPECT_FALSE(parts.mAds.showingBannerAd);
        EXPECT_FALSE(parts.mPrimary->visible(placement::BANNER));
        EXPECT_FALSE(parts.mSecondary->visible(placement::BANNER));
    }
}

// The wish to show a banner and its loading can come in either order. A load shows the banner at
// once if it is wanted; otherwise the loaded banner is kept until ShowBanner is called.
TEST(AdManagerTest, ABannerThatLoadsWhileNoneIsWantedWaitsForTheNextShow) {
    ScriptedAds parts;
    parts.mAds.ShowBanner(); // nothing has loaded yet
    parts.mPrimary->answer(placement::BANNER, true);
    EXPECT_TRUE(parts.mPrimary->visible(placement::BANNER));

    ScriptedAds hidden;
    hidden.mAds.HideBanner(); // the result screen is open
    hidden.mPrimary->answer(placement::BANNER, true);
    EXPECT_FALSE(hidden.mPrimary->visible(placement::BANNER));
    hidden.mAds.ShowBanner();
    EXPECT_TRUE(hidden.mPrimary->visible(placement::BANNER));
}

// In landscape the diagonal in inches decides: 6.4 gives the standard banner and 7 the large one.
// In portrait the width does: 1080 pixels at 480 dpi are 2.25 inches, which at 160 units an inch
// gives 360.
TEST(AdManagerTest, TheBannerSizeFollowsTheScreensDiagonal) {
    struct Case {
        const char* name;
        // The fields are width and height in pixels, dots per inch, and the safe width in pixels,
        // where 0 stands for the whole width. 960 safe pixels at 480 dpi give 2 inches, or 320
        // units.
        engine::DisplayMetrics display;
        BannerSize expected;
    };
    const Case cases[] = {
        {"7 inch tablet, landscape", {1920, 1200, 323.4f, 0}, AdHelper::LARGE_BANNER},
        {"6.4 inch phone, landscape", {2340, 1080, 402.7f, 0}, AdHelper::STANDARD_BANNER},
        {"desktop monitor", {1920, 1080, 96.0f, 0}, AdHelper::LARGE_BANNER},
        {"portrait phone, whole width", {1080, 2340, 480.0f, 0}, BannerSize{360.0f, 50.0f}},
        {"portrait phone, safe area", {1080, 2340, 480.0f, 960}, BannerSize{320.0f, 50.0f}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(AdHelper::bannerSizeFor(entry.display), entry.expected);
    }
    // The square root of 1920² + 1200² is about 2264 pixels, and 2264 / 323.4 is about 7.0.
    EXPECT_NEAR((engine::DisplayMetrics{1920, 1200, 323.4f, 0}.diagonalInches()), 7.0, 0.01);

    // The manager asks its network for the banner of the app's screen.
    engine::App app;
    app.log().setEnabled(false);
    // The metrics must be in the app before StartAdManager, which is why this part builds its own
    // app instead of using ScriptedAds.
    app.context<engine::DisplayMetrics>() = engine::DisplayMetrics{1920, 1200, 323.4f, 0};
    auto primary = std::make_unique<ScriptedAdNetwork>();
    // Taken before the pointer is moved into the manager; the move changes the owner, not the
    // address.
    ScriptedAdNetwork& network = *primary;
    AdHelper::of(app).StartAdManager(AdsConfig{}, std::move(primary), nullptr);
    EXPECT_EQ(network.mBannerSize, AdHelper::LARGE_BANNER);
}

TEST(AdManagerTest, TheLaunchAdIsDueOnTheLaunchesItsFrequencyPicks) {
    struct Case {
        int counter;
        int frequency;
        bool due;
    };
    // With frequency 3, launches 3 and 6 are due and 7 is not. Launch 0 is not due although 0
    // divides evenly, and a frequency of 0 never qualifies. With -1, launch 2 is due but 1 is not,
    // so a remainder alone cannot decide it.
    const Case cases[] = {{6, 3, true}, {7, 3, false}, {3, 3, true}, {0, 3, false},
                          {2, -1, true}, {1, -1, false}, {6, 0, false}, {-1, -1, false}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.counter) + " every " + std::to_string(entry.frequency));
        AdsConfig config;
        config.interstitialLaunchFrequncy = entry.frequency;
        ScriptedAds parts(config);
        // Set after the manager has started, so the count must be read when the question is asked.
        parts.mApp.context<GameContext>().mAppOpenCount = entry.counter;
        AdHelper& ads = parts.mAds;
        EXPECT_FALSE(ads.goodTimeToShowAppOpenAd()); // nothing loaded yet
        std::vector<std::string> loaded;
        auto watch = ads.onAppOpenAdLoaded.connect([&](const AppOpenAd& ad) { loaded.push_back(ad.mFillId); });
        parts.mPrimary->answer(placement::APP_OPEN, true);
        EXPECT_EQ(loaded.size(), 1u);
        EXPECT_EQ(ads.goodTimeToShowAppOpenAd(), entry.due);

        // Handled once per launch, shown or not.
        ads.showAppOpenAd();
        EXPECT_EQ(parts.mPrimary->visible(placement::APP_OPEN), entry.due);
        EXPECT_TRUE(ads.showedInterstitialAdOnlaunch);
        EXPECT_FALSE(ads.mAppLaunchAdReady);
        // Readiness is forced back on, so that only showedInterstitialAdOnlaunch can refuse.
        ads.mAppLaunchAdReady = true; // even a fresh load does not make it due again
        EXPECT_FALSE(ads.goodTimeToShowAppOpenAd());
    }
}

// With useAds off each show call returns without touching a network. ShowRewardVideo does not even
// raise the availability event, unlike the case where ads are on but none has loaded.
TEST(AdManagerTest, AdsSwitchedOffShowNothingAndTheLaunchAdNeverQualifies) {
    AdsConfig config;
    config.useAds = false;
    ScriptedAds parts(config);
    parts.mApp.context<GameContext>().mAppOpenCount = 3;
    // Only the launch ad is asked for; the others are not even requested.
    EXPECT_EQ(parts.mPrimary->mLoads, std::vector<std::string>{placement::APP_OPEN});
    // The launch ad does load, so its refusal below is not for want of an ad.
    parts.mPrimary->answer(placement::APP_OPEN, true);
    AdHelper& ads = parts.mAds;
    ads.ShowBanner();
    EXPECT_FALSE(ads.showingBannerAd);
    EXPECT_FALSE(ads.ShowInterstitial());
    ads.ShowRewardVideo();
    EXPECT_TRUE(parts.mRewardLoaded.empty());
    EXPECT_FALSE(ads.goodTimeToShowAppOpenAd());
    ads.showAppOpenAd();
    EXPECT_TRUE(parts.mPrimary->mShows.empty());
}

// The false keeps both networks parked in the helper instead of handing them to the manager. The
// calls must cope with having no network, and the video request still answers with one false
// event.
TEST(AdManagerTest, WithoutAStartNothingIsReadyAndAVideoRequestSaysSo) {
    ScriptedAds parts({}, false);
    parts.mApp.runFor(120.0);
    AdHelper& ads = parts.mAds;
    EXPECT_FALSE(ads.rewardVideoReady());
    EXPECT_FALSE(ads.goodTimeToShowInterstitial());
    ads.ShowRewardVideo();
    EXPECT_EQ(parts.mRewardLoaded, std::vector<bool>{false});
    EXPECT_FALSE(ads.ShowInterstitial());
}

} // namespace
} // namespace velmora
