// Ads in the scenes with the real house-ad service on loopback: the banner at the deal and
// away on the result screen, the interstitial between two offline games, the title's reward
// button and the 500 chips of a watched video, and the game going on without ads when the
// service is down or an ad cannot show after its "Loading Ad..." second.
#include "LiveAdsTestSupport.h"
#include "LoopbackPorts.h"
#include "TableTestSupport.h"
#include "TitleTestSupport.h"

#include "ads/AdLayer.h"
#include "ads/BannerAdView.h"
#include "scenes/GameSceneLayout.h"
#include "ui/ResultScreen.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::HouseAdServer;
using testing::TableScenario;
using testing::TitleScenario;

constexpr int FPS = 60;

// An object waiting to be destroyed counts as gone, so a test can check that an ad has closed
// right after the tap that closed it.
engine::SceneObject* adObject(engine::App& app, const std::string& path) {
    engine::SceneObject* found = app.scene().find(std::string(AdLayer::NAME) + "/" + path);
    return found != nullptr && !found->isDestroyPending() ? found : nullptr;
}

// The step after the tap lets the app handle it, so the caller can check the outcome at once.
void tapObject(engine::App& app, const engine::SceneObject& object) {
    const engine::Vector3 at = object.position();
    app.headless()->tap({at.x, at.y});
    app.step();
}

void frames(engine::App& app, int count) {
    for (int i = 0; i < count; ++i) {
        app.step();
    }
}

// The lowest edge of the local hand's cards on screen.
float handBottom(TableScenario& scenario) {
    // Starts at the top of the screen, so a card below that lowers it.
    float bottom = AdLayer::SCREEN.y;
    for (Card* card : scenario.local().mCards) {
        const engine::SceneObject& object = *objectOf(card);
        // The size is unscaled, so the scale inherited from the parents is applied first. A card
        // 200 high at scale 0.5, centred at y 120, has its lower edge at 120 - 50 = 70.
        const float height = object.size().y * object.lossyScale().y;
        bottom = std::min(bottom, object.position().y - height / 2.0f);
    }
    return bottom;
}

// Follows one banner through a whole round: shown at the deal, hidden with the result screen, and
// back once the interstitial is closed and the next game is dealt.
TEST(AdFlowsTest, TheBannerShowsAtTheDealLeavesTheResultScreenAndAnInterstitialComesBetweenGames) {
    HouseAdServer service;
    std::vector<std::string> lines;
    TableScenario scenario(4, 3);
    engine::App& app = scenario.app();
    testing::useAdService(app, testing::adSettings(service.address()), lines);
    ASSERT_TRUE(testing::startAds(app));
    AdHelper& ads = AdHelper::of(app);
    HouseAdNetwork& secondary = testing::houseNetwork(ads.secondaryNetwork());

    scenario.dealAndWaitForLocalTurn();
    EXPECT_TRUE(ads.showingBannerAd);
    BannerAdView* banner = secondary.bannerView(placement::BANNER);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->object().activeInHierarchy());
    scenario.settle();
    // Positions are centres, so half the height is added to get the banner's upper edge, which
    // must stay below the lowest card.
    const float bannerTop = banner->object().position().y + banner->object().size().y / 2.0f;
    EXPECT_LT(bannerTop, handBottom(scenario)) << "the banner lies over the hand";

    // The game ends; the result screen has no banner.
    scenario.table().emergencyDeclaration(scenario.local().mID);
    ResultScreen* screen = scenario.table().mResultScreen.get();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(scenario.runUntil([screen] { return screen->isShowing; }, 10.0));
    EXPECT_FALSE(ads.showingBannerAd);
    EXPECT_FALSE(banner->object().activeInHierarchy());

    // A minute after start an interstitial is due: Play Again shows it first.
    scenario.runFor(std::max(0.0, 61.0 - app.clock().unscaledTime()));
    ASSERT_TRUE(ads.goodTimeToShowInterstitial());
    // The baseline for both later checks: the count must stay the same while the ad is open and
    // grow after it closes.
    const std::size_t dealsBefore = scenario.trace("deal").size();
    scenario.tap(TableScenario::point(*screen->mPlayAgainBtn));
    engine::SceneObject* progress = scenario.table().mProgressDlg.get();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->activeSelf());
    EXPECT_EQ(progress->find("msg")->getComponent<engine::TextLabel>()->mText, "Loading Ad...");
    // When this delay ends the panel must be gone and the ad present in its place.
    scenario.runFor(GameManager::AD_DELAY);
    engine::SceneObject* interstitial = adObject(app, "primary-interstitial");
    ASSERT_NE(interstitial, nullptr);
    EXPECT_FALSE(progress->activeSelf());
    scenario.runFor(10.0);
    EXPECT_EQ(scenario.trace("deal").size(), dealsBefore); // the next game waits for the ad

    tapObject(app, *interstitial->find("closeButton"));
    EXPECT_EQ(adObject(app, "primary-interstitial"), nullptr);
    scenario.dealAndWaitForLocalTurn();
    EXPECT_GT(scenario.trace("deal").size(), dealsBefore);
    EXPECT_TRUE(banner->object().activeInHierarchy());
}

// Takes the long way through the button and the confirm dialog for the paid video, and calls
// showReward directly for the one closed early.
TEST(AdFlowsTest, AWatchedVideoAddsFiveHundredChipsAndSavesThemAndAnEarlyCloseNothing) {
    HouseAdServer service;
    std::vector<std::string> lines;
    TitleScenario scenario;
    engine::App& app = scenario.app();
    testing::useAdService(app, testing::adSettings(service.address()), lines);
    // The button stays hidden until onRewardAdLoaded reports a video, and the ads have not been
    // started yet.
    EXPECT_FALSE(scenario.find("RewardButton").activeSelf());
    ASSERT_TRUE(testing::startAds(app));
    EXPECT_TRUE(scenario.find("RewardButton").activeSelf()); // a video is ready
    EXPECT_EQ(scenario.title().mChips, 5000);

    scenario.tap("RewardButton");
    // Gives the confirm dialog a moment to open before its button is tapped.
    app.runFor(0.3);
    scenario.tap("confirmDialog/okButton");
    EXPECT_FALSE(scenario.find("RewardButton").activeSelf());
    engine::SceneObject* video = adObject(app, "primary-rewarded");
    ASSERT_NE(video, nullptr);
    // 15 * 60 + 2 = 902 frames, just over fifteen seconds at 60 a second. From then on the close
    // button ends the video without a warning.
    frames(app, 15 * FPS + 2);
    tapObject(app, *video->find("closeButton"));
    // The payment follows the close only after this delay, so the balance is read afterwards.
    app.runFor(AdHelper::REWARD_CLOSED_DELAY);
    // 5000 + 500 = 5500. The label, the hint and the store are separate steps of onRewardAdClosed;
    // the stored text has no "$".
    EXPECT_EQ(scenario.title().mChips, 5500);
    EXPECT_EQ(scenario.text("HintToast/text"), "You have been rewarded 500 coins");
    EXPECT_EQ(scenario.storedPreferences().getString(Constants::PREF_CURRENCY), "5500");

    // The next video loads and brings the button back; closed early, it pays nothing.
    ASSERT_TRUE(testing::settleAds(app));
    ASSERT_TRUE(scenario.find("RewardButton").activeSelf());
    scenario.title().showReward();
    video = adObject(app, "primary-rewarded");
    ASSERT_NE(video, nullptr);
    // 300 frames are five seconds, too short to earn the reward, so closing first brings up a
    // warning that needs a second tap.
    frames(app, 5 * FPS);
    tapObject(app, *video->find("closeButton"));
    tapObject(app, *video->find("warning/closeNowButton"));
    // Leaves time for a payment to turn up before checking that the balance has not moved.
    app.runFor(1.0);
    EXPECT_EQ(scenario.title().mChips, 5500);
    EXPECT_EQ(scenario.storedPreferences().getString(Constants::PREF_CURRENCY), "5500");
}

TEST(AdFlowsTest, WithTheServiceDownThereIsNoButtonNoBannerAndTheGamePlaysOn) {
    std::vector<std::string> lines;
    // Nothing listens on this port, so the loads in both scenes fail.
    const std::string nowhere = testing::loopbackUrl(testing::closedLoopbackPort());
    {
        // The enclosing block ends the title scene and its app before the table's are created.
        TitleScenario title;
        testing::useAdService(title.app(), testing::adSettings(nowhere), lines);
        ASSERT_TRUE(testing::startAds(title.app()));
        EXPECT_FALSE(title.find("RewardButton").activeSelf());
        // Waits past the first minute, so that the missing interstitial is down to the service and
        // not to its timing.
        title.app().runFor(61.0);
        title.backKey(); // no interstitial to wait for: the question comes at once
        EXPECT_TRUE(title.title().mQuitDialog->isShowing);
        EXPECT_FALSE(title.find("ProgressDialog").activeSelf());
    }
    TableScenario table(2, 5);
    testing::useAdService(table.app(), testing::adSettings(nowhere), lines);
    ASSERT_TRUE(testing::startAds(table.app()));
    table.dealAndWaitForLocalTurn();
    const engine::SceneObject* layer = table.app().scene().find(AdLayer::NAME);
    ASSERT_NE(layer, nullptr);
    // The ad layer itself exists, but with no ad filled it holds nothing, not even a banner.
    EXPECT_EQ(layer->childCount(), 0u);
    table.drawTheStockCard();
    // The drawn card joins a hand of 13, which shows that the turn works without ads.
    EXPECT_EQ(table.local().mCards.size(), 14u);
    EXPECT_TRUE(testing::logged(lines, "did not fill"));
}

// The counter is put in the preferences before the title starts, so getPlayerPrefs reads it as the
// count of this launch.
TEST(AdFlowsTest, TheLaunchAdComesAfterALoadingSecondOnTheLaunchesItIsDue) {
    for (const int counter : {6, 7}) {
        SCOPED_TRACE(counter);
        HouseAdServer service;
        std::vector<std::string> lines;
        TitleScenario scenario(
            [counter](engine::Preferences& store) { store.setInt(Constants::APP_OPEN_AD, counter); });
        engine::App& app = scenario.app();
        testing::useAdService(app, testing::adSettings(service.address()), lines);
        AdHelper::of(app).StartAdManager();
        ASSERT_TRUE(testing::settleAds(app));
        // 6 % 3 is 0, so the ad is due; 7 % 3 is 1, so neither panel nor ad may appear.
        const bool due = counter % 3 == 0;
        // Checked before the delay runs out: on a due launch the panel is up and the ad still to
        // come.
        EXPECT_EQ(scenario.find("ProgressDialog").activeSelf(), due);
        app.runFor(GameManager::AD_DELAY);
        EXPECT_FALSE(scenario.find("ProgressDialog").activeSelf());
        EXPECT_EQ(adObject(app, "primary-appOpen") != nullptr, due);
    }
}

// Covers the branch of onBack where an ad was due at the key press but is gone when the delayed
// call runs.
TEST(AdFlowsTest, TheTitlesLoadingPanelNeverStaysUpWhenItsInterstitialIsGone) {
    HouseAdServer service;
    std::vector<std::string> lines;
    TitleScenario scenario;
    engine::App& app = scenario.app();
    testing::useAdService(app, testing::adSettings(service.address()), lines);
    ASSERT_TRUE(testing::startAds(app));
    AdHelper& ads = AdHelper::of(app);
    app.runFor(61.0);
    ASSERT_TRUE(ads.goodTimeToShowInterstitial());
    scenario.backKey();
    EXPECT_TRUE(scenario.find("ProgressDialog").activeSelf());

    // Both interstitials are used up elsewhere during the panel's second.
    ASSERT_TRUE(ads.ShowInterstitial(true));
    ASSERT_TRUE(ads.ShowInterstitial());
    EXPECT_FALSE(ads.interstitialAdReady());
    // The pending call now finds no ad and goes straight to onInterstitialClosed, which hides the
    // panel and asks the quit question.
    app.runFor(GameManager::AD_DELAY);
    EXPECT_FALSE(scenario.find("ProgressDialog").activeSelf());
    EXPECT_TRUE(scenario.title().mQuitDialog->isShowing);
}

} // namespace
} // namespace velmora
