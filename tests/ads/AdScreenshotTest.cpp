// Pictures of the ads as a player sees them, drawn by the software renderer: the banner
// strip on the table (inside the window, below a hand that stays in view), a full-screen
// interstitial over the scene, and the rewarded video's countdown and progress bar. The
// creatives come from the real house-ad service on loopback. Set VELMORA_KEEP_SCREENSHOTS
// to a folder to keep the pictures for a look.
#include "LiveAdsTestSupport.h"
#include "PictureCheck.h"
#include "TableTestSupport.h"

#include "ads/AdLayer.h"
#include "ads/AdViewParts.h"
#include "ads/BannerAdView.h"
#include "ads/ModalAdView.h"
#include "ads/RewardedAdView.h"
#include "engine/Image.h"
#include "engine/SpriteLibrary.h"
#include "engine/CanvasScaler.h"
#include "engine/TextLabel.h"
#include "scenes/art/GameArt.h"
#include "ui/JoinRoomDialog.h"
#include "ui/QuitDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmora {
namespace {

using engine::Vector2;
using testing::HouseAdServer;
using testing::Screenshot;
using testing::TableScenario;

// Drives a complete table with ads, stops it in a chosen state and judges the picture drawn there.
// The fixture points the app's ads at its own service. A test then starts the ads, brings up a
// banner or a full-screen view, steps frames until the moment of interest and saves a picture.
// Small averaged squares of that picture are compared with the creative's own pixels at the same
// fractions, or with the fixed colours of the ad views. The back key test checks the scene's
// objects instead, since what matters there is who receives the key.
constexpr int COLOUR_TOLERANCE = 30;
constexpr int FPS = 60;

constexpr float BOX = 4.0f; // half a side of the squares compared, in reference units

// The ad views name their colours as Color while a screenshot yields Pixel, so expected values go
// through here before isNear compares them.
engine::Pixel pixelOf(engine::Color colour) { return engine::Pixel{colour.r, colour.g, colour.b, colour.a}; }

// The sprite's mean colour over fractions [fx - halfX, fx + halfX] x [fy - halfY, fy + halfY]:
// the same square of the screen as Screenshot::average when the sprite is not square.
engine::Pixel spriteBoxAverage(const engine::Sprite& sprite, float fx, float fy, float halfX, float halfY) {
    // The casts cut fractions off and both ends are included. On a sprite 1024 pixels wide, fx 0.5
    // with halfX 4/1024 gives columns 508 to 516, nine in number.
    const int left = static_cast<int>((fx - halfX) * sprite.mWidth);
    const int right = static_cast<int>((fx + halfX) * sprite.mWidth);
    const int top = static_cast<int>((fy - halfY) * sprite.mHeight);
    const int bottom = static_cast<int>((fy + halfY) * sprite.mHeight);
    long sum[4] = {0, 0, 0, 0};
    long count = 0;
    // Clamping keeps a box at the sprite's rim inside the pixel array; it then averages fewer
    // pixels. A lower end at fraction 1 gives mHeight, one past the last row, and is cut back
    // here.
    for (int y = std::max(top, 0); y <= std::min(bottom, sprite.mHeight - 1); ++y) {
        for (int x = std::max(left, 0); x <= std::min(right, sprite.mWidth - 1); ++x) {
            // Four bytes per pixel, row after row. The cast comes before the multiplication so
            // that the offset is computed as size_t, not int.
            const std::size_t at = (static_cast<std::size_t>(y) * sprite.mWidth + x) * 4;
            for (int channel = 0; channel < 4; ++channel) {
                sum[channel] += sprite.mPixels[at + channel];
            }
            ++count;
        }
    }
    // A box wholly outside the sprite leaves count at 0; it then yields a fully transparent black
    // instead of dividing by zero.
    const auto mean = [&](int channel) { return static_cast<std::uint8_t>(count == 0 ? 0 : sum[channel] / count); };
    return engine::Pixel{mean(0), mean(1), mean(2), mean(3)};
}

// Member order matters here: scenario is declared last and so is destroyed first, while the
// service, the log lines and the folder still exist.
class AdPictures : public ::testing::Test {
protected:
    // The body runs once the members are built, so the service already has an address to hand to
    // the ad settings. The ads are only configured here; a test starts them itself with startAds.
    AdPictures() : scenario(4, 3) {
        scenes::art::registerGameArt(scenario.app());
        testing::useAdService(scenario.app(), testing::adSettings(service.address()), lines);
    }

    // Saves the app's present state and reads the file back, so step the app first if something
    // has just changed. A failed save is only recorded as a failure, but a file that cannot be
    // read throws, because ASSERT macros cannot be used in a function that returns a value.
    Screenshot screenshot(const std::string& name) {
        const auto file = folder.path() / name;
        const auto problem = engine::saveScreenshot(scenario.app(), file);
        EXPECT_FALSE(problem) << *problem;
        std::string error;
        std::optional<Screenshot> shot = Screenshot::load(file, &error);
        if (!shot) {
            throw std::runtime_error("no screenshot: " + error);
        }
        // Unset and empty both mean that no copy is kept.
        if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS"); keep != nullptr && *keep != '\0') {
            // Errors while copying are dropped on purpose: a folder that cannot be written loses
            // the kept picture but does not fail the test.
            std::error_code ignored;
            std::filesystem::create_directories(keep, ignored);
            std::filesystem::copy_file(file, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        }
        return *shot;
    }

    // The object must carry an Image; its sprite name is looked up in the app's library. A missing
    // sprite throws, which ends the test with the object's name in the message.
    const engine::Sprite& spriteOf(const engine::SceneObject& object) {
        const auto* image = object.getComponent<engine::Image>();
        const engine::Sprite* sprite = scenario.app().context<engine::SpriteLibrary>().find(image->mSprite);
        if (sprite == nullptr) {
            throw std::runtime_error("no sprite for " + object.name());
        }
        return *sprite;
    }

    // The creative as drawn on the object: the shot at fractions of its rectangle against
    // the sprite at the same fractions.
    void expectCreativeDrawn(const Screenshot& shot, const engine::SceneObject& object,
                             std::initializer_list<std::pair<float, float>> fractions) {
        const engine::Sprite& sprite = spriteOf(object);
        // The x scale is applied to both sides, so this holds only for objects scaled evenly.
        const Vector2 size = object.size() * object.lossyScale().x;
        const engine::Vector3 centre = object.position();
        for (const auto& [fx, fy] : fractions) {
            // Fractions count from the top left downwards while the scene's y grows upwards, hence
            // the swapped subtraction for y. On a 728 by 90 strip centred at (0, -495), the
            // fractions (0.75, 0.3) give the point (182, -477).
            const Vector2 point{centre.x + (fx - 0.5f) * size.x, centre.y + (0.5f - fy) * size.y};
            const engine::Pixel seen = shot.average(point, BOX);
            // Dividing BOX by each side turns it into fractions of the creative, so both averages
            // cover the same area even when the sprite has another resolution than the drawn
            // object.
            const engine::Pixel expected = spriteBoxAverage(sprite, fx, fy, BOX / size.x, BOX / size.y);
            EXPECT_TRUE(testing::isNear(seen, expected, COLOUR_TOLERANCE))
                << seen << " is not the creative's " << expected << " at " << fx << ", " << fy;
        }
    }

    HouseAdServer service;
    std::vector<std::string> lines;
    testing::TemporaryFolder folder;
    TableScenario scenario;
};

TEST_F(AdPictures, TheBannerLiesInsideTheWindowBelowTheHand) {
    engine::App& app = scenario.app();
    ASSERT_TRUE(testing::startAds(app));
    scenario.dealAndWaitForLocalTurn();
    scenario.settle();
    // The test never calls ShowBanner: the strip is expected to be up by the time the local
    // player's turn has come.
    BannerAdView* banner = testing::houseNetwork(AdHelper::of(app).secondaryNetwork()).bannerView(placement::BANNER);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->object().activeInHierarchy());
    const Screenshot shot = screenshot("banner.png");

    const engine::SceneObject& strip = banner->object();
    const Vector2 size = strip.size();
    const engine::Vector3 centre = strip.position();
    EXPECT_GE(centre.y - size.y / 2.0f, -AdLayer::SCREEN.y / 2.0f);
    EXPECT_LE(std::abs(centre.x) + size.x / 2.0f, AdLayer::SCREEN.x / 2.0f);
    expectCreativeDrawn(shot, strip, {{0.5f, 0.5f}, {0.75f, 0.3f}, {0.9f, 0.7f}, {0.3f, 0.8f}});

    // Every card of the hand still shows its face above the strip.
    for (Card* card : scenario.local().mCards) {
        const engine::SceneObject& object = *objectOf(card);
        const engine::Vector3 at = object.position();
        const float height = object.size().y * object.lossyScale().y;
        // A point near the card's lower left, 50 units left of its middle and 12 above its lower
        // edge, where a strip that is too high would cover it first. A card at y -300 and 200 high
        // is sampled at y -388.
        const Vector2 lowLeft{at.x - 50.0f, at.y - height / 2.0f + 12.0f};
        EXPECT_TRUE(testing::isCardWhite(shot.average(lowLeft, 3.0f)))
            << "the card at x " << at.x << " is covered near its bottom: " << shot.average(lowLeft, 3.0f);
    }
}

TEST_F(AdPictures, AnInterstitialCoversTheWholeScreenAndOffersItsCloseButtonLater) {
    engine::App& app = scenario.app();
    ASSERT_TRUE(testing::startAds(app));
    scenario.dealAndWaitForLocalTurn();
    ASSERT_TRUE(AdHelper::of(app).ShowInterstitial(true)); // the secondary network's video
    app.step();
    engine::SceneObject* view = app.scene().find(std::string(AdLayer::NAME) + "/secondary-video");
    ASSERT_NE(view, nullptr);

    const Screenshot early = screenshot("interstitial-early.png");
    const engine::Pixel backdrop = pixelOf(adview::BACKDROP);
    // Near these corners the backdrop's colour must have replaced whatever the table draws there.
    for (const Vector2 corner : {Vector2{-940.0f, -520.0f}, Vector2{940.0f, -520.0f}, Vector2{-940.0f, 520.0f}}) {
        EXPECT_TRUE(testing::isNear(early.average(corner, 4.0f), backdrop, COLOUR_TOLERANCE))
            << "the scene shows at " << corner.x << ", " << corner.y;
    }
    const engine::SceneObject& creative = *view->find("creative");
    expectCreativeDrawn(early, creative, {{0.5f, 0.5f}, {0.2f, 0.7f}, {0.8f, 0.3f}});
    const Vector2 close{ModalAdView::CLOSE_PLACE.x, ModalAdView::CLOSE_PLACE.y};
    const engine::Pixel button = pixelOf(adview::BUTTON);
    // The same point, 35 units left of and below the button's place, is sampled again after the
    // wait, so the change of colour shows the button arriving.
    EXPECT_FALSE(testing::isNear(early.average({close.x - 35.0f, close.y - 35.0f}, 3.0f), button, COLOUR_TOLERANCE));

    // 300 frames are 5 s. With the step after ShowInterstitial that makes 301, which covers the
    // opening frame as well as the ad's duration.
    for (int i = 0; i < 5 * FPS; ++i) {
        app.step();
    }
    const Screenshot later = screenshot("interstitial-closable.png");
    EXPECT_TRUE(testing::isNear(later.average({close.x - 35.0f, close.y - 35.0f}, 3.0f), button, COLOUR_TOLERANCE))
        << "no close button after the ad's duration";
}

TEST_F(AdPictures, TheRewardedVideoCountsDownWithAFillingBar) {
    engine::App& app = scenario.app();
    ASSERT_TRUE(testing::startAds(app));
    AdHelper::of(app).ShowRewardVideo();
    engine::SceneObject* view = app.scene().find(std::string(AdLayer::NAME) + "/primary-rewarded");
    ASSERT_NE(view, nullptr);
    // The frame in which the view opens does not count towards its time, hence the extra step: 301
    // steps are 5 s of a 15 s video, leaving 10.
    for (int i = 0; i < 5 * FPS + 1; ++i) {
        app.step();
    }
    const engine::SceneObject& countdown = *view->find("countdown");
    EXPECT_EQ(countdown.getComponent<engine::TextLabel>()->mText, "Reward in 10 s");
    const Screenshot shot = screenshot("rewarded-countdown.png");

    // A third of the bar is filled.
    const Vector2 bar{RewardedAdView::PROGRESS_PLACE.x, RewardedAdView::PROGRESS_PLACE.y};
    // The fill grows from the left end, at -0.5 of the width, so a third of it ends near -0.17.
    // The samples at -0.4 and -0.2 lie inside, those at 0.1 and 0.4 beyond.
    const float width = RewardedAdView::PROGRESS_SIZE.x;
    const engine::Pixel filled = pixelOf(adview::TAG);
    EXPECT_TRUE(testing::isNear(shot.average({bar.x - width * 0.4f, bar.y}, 3.0f), filled, COLOUR_TOLERANCE));
    EXPECT_TRUE(testing::isNear(shot.average({bar.x - width * 0.2f, bar.y}, 3.0f), filled, COLOUR_TOLERANCE));
    EXPECT_FALSE(testing::isNear(shot.average({bar.x + width * 0.1f, bar.y}, 3.0f), filled, COLOUR_TOLERANCE));
    EXPECT_FALSE(testing::isNear(shot.average({bar.x + width * 0.4f, bar.y}, 3.0f), filled, COLOUR_TOLERANCE));

    // The countdown line is drawn: light text over the dark backdrop.
    int light = 0;
    const engine::Vector3 at = countdown.position();
    // The grid has 151 by 13 points, 1963 in all, of which more than 40 must be light. That proves
    // text is there without depending on the exact shape of the letters.
    for (float dx = -150.0f; dx <= 150.0f; dx += 2.0f) {
        for (float dy = -12.0f; dy <= 12.0f; dy += 2.0f) {
            const engine::Pixel pixel = shot.at({at.x + dx, at.y + dy});
            light += (pixel.r > 180 && pixel.g > 180 && pixel.b > 180) ? 1 : 0;
        }
    }
    EXPECT_GT(light, 40) << "no countdown text where it should be";
}

TEST_F(AdPictures, OnA4By3ScreenTheBannerKeepsToTheBottomEdgeClearOfTheKeypad) {
    engine::App& app = scenario.app();
    ASSERT_TRUE(testing::startAds(app));
    scenario.dealAndWaitForLocalTurn();
    scenario.settle();
    // The screen changes only after the banner is up, so the strip has to move with the taller
    // canvas rather than merely be created in the right place.
    scenario.backend().setScreenSize({1440.0f, 1080.0f});
    JoinRoomDialog& keypad = *scenario.table().object().getComponent<JoinRoomDialog>();
    keypad.show();
    app.runFor(0.5);
    BannerAdView* banner = testing::houseNetwork(AdHelper::of(app).secondaryNetwork()).bannerView(placement::BANNER);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->object().activeInHierarchy());
    const Vector2 canvas = engine::sceneCanvasSize(app.scene(), {1440.0f, 1080.0f});
    // 1080 pixels of height stand for 1440 units, so the canvas's bottom edge is at -720, and the
    // checks below depend on that.
    ASSERT_EQ(canvas.y, 1440.0f);
    const auto file = folder.path() / "banner-4x3.png";
    ASSERT_FALSE(engine::saveScreenshot(app, file));
    // The fixture's screenshot() passes no picture or canvas size, so this picture is read with
    // both given; otherwise points in units would not map to the right pixels.
    const Screenshot shot = testing::readScreenshot(file, 1440, 1080, canvas);

    const engine::SceneObject& strip = banner->object();
    const float bottom = strip.position().y - strip.size().y / 2.0f;
    EXPECT_NEAR(bottom, -canvas.y / 2.0f, 1.0f) << "the banner floats above the bottom edge";
    expectCreativeDrawn(shot, strip, {{0.5f, 0.5f}, {0.3f, 0.8f}, {0.9f, 0.7f}});
    const engine::SceneObject& panel = *keypad.mDialog;
    const float panelBottom = panel.position().y - panel.size().y / 2.0f;
    const float top = strip.position().y + strip.size().y / 2.0f;
    // Asks for a gap of more than 20 units. A strip 90 high at the bottom edge ends at -630, so
    // the dialog must end above -610.
    EXPECT_LT(top + 20.0f, panelBottom) << "the banner touches the keypad dialog";
}

TEST_F(AdPictures, TheBackKeyClosesAnInterstitialOnceItMayAndNothingElse) {
    engine::App& app = scenario.app();
    ASSERT_TRUE(testing::startAds(app));
    scenario.dealAndWaitForLocalTurn();
    bool closed = false;
    const engine::Subscription closing = AdHelper::of(app).onInterstitialClosed.connect([&] { closed = true; });
    ASSERT_TRUE(AdHelper::of(app).ShowInterstitial(true));
    app.step();
    const std::string path = std::string(AdLayer::NAME) + "/secondary-video";
    ASSERT_NE(app.scene().find(path), nullptr);
    QuitDialog& quit = *scenario.table().object().getComponent<QuitDialog>();

    // During the countdown the key is the ad's: nothing happens, beneath it neither.
    scenario.backend().backKey();
    // Two frames into the ad, well before its 5 s are over, the key must neither close it nor open
    // the quit dialog.
    app.step();
    EXPECT_NE(app.scene().find(path), nullptr);
    EXPECT_FALSE(quit.isShowing) << "the table heard a back key meant for the ad";

    for (int i = 0; i < 5 * FPS; ++i) {
        app.step();
    }
    scenario.backend().backKey();
    app.step();
    // An object marked for destruction can still be found in the scene, so a second step lets the
    // closed view really go before find() is expected to return null.
    app.step();
    // Nothing is compared with this picture; it serves those who keep the screenshots.
    screenshot("interstitial-after-back-key.png");
    EXPECT_EQ(app.scene().find(path), nullptr) << "the back key did not close the ad";
    EXPECT_TRUE(closed);
    EXPECT_FALSE(quit.isShowing);
    // The ad gone, the back key is the table's again.
    scenario.backend().backKey();
    app.step();
    EXPECT_TRUE(quit.isShowing);
}

} // namespace
} // namespace velmora
