// What a player sees of a full-screen ad, in virtual frames: the interstitial's close
// button only after its duration, the rewarded video's countdown, the question when it is
// closed early (with the video held meanwhile), the reward only at the very end, and taps
// on the creative following its link. The views sit above the scene and swallow its taps.
#include "ads/AdLayer.h"
#include "ads/BannerAdView.h"
#include "ads/InterstitialAdView.h"
#include "ads/RewardedAdView.h"
#include "engine/App.h"
#include "engine/CanvasScaler.h"
#include "engine/SceneObject.h"
#include "engine/SpriteLibrary.h"
#include "engine/TextLabel.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/Button.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

constexpr int FPS = 60;

struct Views {
    Views() {
        app.log().setEnabled(false);
        app.context<engine::SpriteLibrary>().add("creative", engine::Sprite::filled(64, 36, 200, 40, 40));
        // A scene object below the ad that would react to a tap.
        engine::SceneObject& below = app.createObject("SceneButton");
        below.setSize({1920.0f, 1080.0f});
        below.addComponent<engine::Button>([this] { ++sceneTaps; });
    }
    ModalAdContent content() {
        return ModalAdContent{"creative", {1280.0f, 720.0f}, false, [this] { ++clicks; }};
    }
    engine::SceneObject& find(const std::string& path) {
        engine::SceneObject* found = app.scene().find(std::string(AdLayer::NAME) + "/" + path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    bool exists(const std::string& path) {
        engine::SceneObject* found = app.scene().find(std::string(AdLayer::NAME) + "/" + path);
        return found != nullptr && !found->isDestroyPending();
    }
    void tap(const std::string& path) {
        const engine::Vector3 at = find(path).position();
        app.headless()->tap({at.x, at.y});
        app.step();
    }
    std::string text(const std::string& path) { return find(path).getComponent<engine::TextLabel>()->mText; }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            app.step();
        }
    }

    engine::App app;
    int sceneTaps = 0;
    int clicks = 0;
    std::vector<bool> closes;
};

TEST(AdViewsTest, AnInterstitialCanBeClosedOnlyAfterItsDuration) {
    Views views;
    auto& view = InterstitialAdView::open(AdLayer::of(views.app), "ad", views.content(), 5.0);
    view.mOnClose = [&views](bool completed) { views.closes.push_back(completed); };
    views.app.step(); // the frame it opened in
    EXPECT_FALSE(views.find("ad/closeButton").activeSelf());
    EXPECT_EQ(views.text("ad/countdown"), "Close in 5");
    views.frames(FPS);
    EXPECT_EQ(views.text("ad/countdown"), "Close in 4");

    // Taps on the backdrop do not reach the scene; a tap on the creative follows the link.
    views.app.headless()->tap({-900.0f, -500.0f});
    views.app.step();
    views.tap("ad/creative");
    EXPECT_EQ(views.sceneTaps, 0);
    EXPECT_EQ(views.clicks, 1);

    views.frames(4 * FPS - 3); // a frame before 5 s
    EXPECT_FALSE(views.find("ad/closeButton").activeSelf());
    views.app.step();
    EXPECT_TRUE(views.find("ad/closeButton").activeSelf());
    EXPECT_FALSE(views.find("ad/countdown").activeSelf());
    views.tap("ad/closeButton");
    EXPECT_EQ(views.closes, std::vector<bool>{true});
    EXPECT_FALSE(views.exists("ad"));

    // The scene is reachable again.
    views.app.headless()->tap({0.0f, 0.0f});
    views.app.step();
    EXPECT_EQ(views.sceneTaps, 1);
}

TEST(AdViewsTest, ARewardedVideoCountsDownAndPaysOnlyAtItsEnd) {
    Views views;
    int earned = 0;
    auto& view = RewardedAdView::open(AdLayer::of(views.app), "video", views.content(), 15.0, [&earned] { ++earned; });
    view.mOnClose = [&views](bool completed) { views.closes.push_back(completed); };
    views.app.step();
    EXPECT_EQ(views.text("video/countdown"), "Reward in 15 s");
    EXPECT_TRUE(views.find("video/closeButton").activeSelf());
    views.frames(10 * FPS);
    EXPECT_EQ(views.text("video/countdown"), "Reward in 5 s");
    EXPECT_NEAR(views.find("video/progress/fill").size().x, RewardedAdView::PROGRESS_SIZE.x * 10.0f / 15.0f, 1.0f);

    // Closing early asks first and holds the video while it asks.
    views.tap("video/closeButton");
    EXPECT_TRUE(view.warningShown());
    EXPECT_EQ(views.text("video/warning/message"), RewardedAdView::WARNING);
    views.frames(30 * FPS);
    EXPECT_EQ(earned, 0);
    EXPECT_EQ(views.text("video/countdown"), "Reward in 5 s");
    views.tap("video/warning/keepWatchingButton");
    EXPECT_FALSE(view.warningShown());

    views.frames(5 * FPS - 3);
    EXPECT_EQ(earned, 0);
    views.frames(2);
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(views.text("video/countdown"), "Reward earned");
    views.frames(FPS);
    EXPECT_EQ(earned, 1); // once

    // After the end the close button closes at once, as a completed view.
    views.tap("video/closeButton");
    EXPECT_EQ(views.closes, std::vector<bool>{true});
    EXPECT_EQ(views.sceneTaps, 0);
}

TEST(AdViewsTest, ARewardedVideoClosedEarlyPaysNothing) {
    Views views;
    int earned = 0;
    auto& view = RewardedAdView::open(AdLayer::of(views.app), "video", views.content(), 15.0, [&earned] { ++earned; });
    view.mOnClose = [&views](bool completed) { views.closes.push_back(completed); };
    views.frames(3 * FPS);
    views.tap("video/closeButton");
    views.tap("video/warning/closeNowButton");
    EXPECT_EQ(views.closes, std::vector<bool>{false});
    views.frames(20 * FPS);
    EXPECT_EQ(earned, 0);
    EXPECT_FALSE(views.exists("video"));
}

TEST(AdViewsTest, TheLayerStaysAboveEveryNewScene) {
    Views views;
    AdLayer::of(views.app);
    views.app.scenes().registerScene("Next", [](engine::App& app) { app.createObject("Canvas"); });
    views.app.loadScene("Next");
    views.app.step();
    const auto& roots = views.app.scene().roots();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.back()->name(), AdLayer::NAME);
    EXPECT_EQ(&AdLayer::of(views.app), roots.back()->getComponent<AdLayer>());
}

TEST(AdViewsTest, AFullScreenAdCoversACanvasTallerThanTheLayout) {
    Views views;
    views.app.headless()->setScreenSize({1440.0f, 1080.0f}); // 4:3: the canvas grows to 1920 x 1440
    views.app.createObject("Canvas").addComponent<engine::CanvasScaler>();
    views.app.scene().find("SceneButton")->setSize({1920.0f, 1440.0f});
    InterstitialAdView::open(AdLayer::of(views.app), "ad", views.content(), 5.0);
    views.app.step();
    EXPECT_GE(views.find("ad").size().y, 1440.0f);
    views.app.headless()->tap({0.0f, 680.0f}); // above the layout's rectangle
    views.app.step();
    EXPECT_EQ(views.sceneTaps, 0);
}

TEST(AdViewsTest, ABannerMadeWhileAFullScreenAdIsOpenStaysBeneathIt) {
    Views views;
    AdLayer& layer = AdLayer::of(views.app);
    InterstitialAdView::open(layer, "ad", views.content(), 5.0);
    BannerAdView& banner = BannerAdView::create(layer, "banner", "creative", {728.0f, 90.0f}, false,
                                                 [&views] { ++views.clicks; });
    banner.setVisible(true);
    EXPECT_LT(banner.object().siblingIndex(), views.find("ad").siblingIndex());
    views.frames(6 * FPS);
    views.tap("banner"); // the backdrop above takes it
    EXPECT_EQ(views.clicks, 0);
}

} // namespace
} // namespace velmora
