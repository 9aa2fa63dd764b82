// The reference-height choices of the three fitters, as functions and as components.
#include "engine/App.h"
#include "engine/CanvasScaler.h"
#include "ui/ScreenFitting.h"
#include "engine/UICamera.h"
#include "ui/UIRootScaler.h"
#include "ui/UIRootScaler2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// Checks how a screen's aspect becomes the reference height of a canvas, first through the plain
// functions that choose a height from a table, then through the components that write it to a
// CanvasScaler. The component tests share FitScene, where the camera's aspect is set by hand. One
// fitter acts once at scene start and the shape fitter each time it is enabled, so the moment of
// the change is tested as well as the value.
const AspectHeights kAspect{1080.0f, 1200.0f, 1440.0f};
// The five heights all differ, so a result tells which entry of the table was chosen.
const ShapeHeights kShapes{1000.0f, 1080.0f, 1200.0f, 1440.0f, 1280.0f};

TEST(ScreenFittingTest, SimpleFitterByAspect) {
    struct Case {
        float aspect;
        float height;
    };
    // The 1200 height belongs to 1.6 itself: 1.61 already gives 1080 and 1.59 gives 1440. The
    // quotient 1920 / 1200 rounds to the same float as 1.6f, so both spellings take the same
    // branch.
    for (const Case& c : {Case{1920.0f / 1080.0f, 1080.0f}, Case{2.0f, 1080.0f},
                          Case{1.61f, 1080.0f}, Case{1.7f, 1080.0f},
                          Case{1920.0f / 1200.0f, 1200.0f}, Case{1.6f, 1200.0f},
                          Case{1.59f, 1440.0f}, Case{4.0f / 3.0f, 1440.0f}, Case{0.5f, 1440.0f}}) {
        EXPECT_EQ(chooseReferenceHeight(c.aspect, kAspect), c.height) << c.aspect;
    }
}

TEST(ScreenFittingTest, ShapeTableRoundsToHundredths) {
    struct Case {
        float aspect;
        int orientation;
        float height;
    };
    const int land = 0;
    const int port = 1;
    // The orientation picks the set of shapes, not the aspect: 0.5 is a known shape in portrait
    // (1000) but falls back to 1080 in landscape. Matches are on single hundredths and not on
    // ranges, so portrait 0.50 and 0.52 give 1000 while 0.51 between them falls back to 1080.
    for (const Case& c : {
             Case{2.0f, land, 1000.0f}, Case{2.08f, land, 1000.0f}, Case{18.0f / 9.0f, land, 1000.0f},
             Case{16.0f / 9.0f, land, 1080.0f}, Case{1.90f, land, 1080.0f},
             Case{1.60f, land, 1200.0f}, Case{4.0f / 3.0f, land, 1440.0f},
             Case{0.81f, land, 1280.0f}, Case{1.0f, land, 1080.0f},
             Case{0.47f, port, 1000.0f}, Case{0.5f, port, 1000.0f}, Case{0.52f, port, 1000.0f},
             Case{0.51f, port, 1080.0f}, Case{9.0f / 16.0f, port, 1080.0f},
             Case{0.62f, port, 1200.0f}, Case{10.0f / 16.0f, port, 1200.0f},
             Case{0.66f, port, 1280.0f}, Case{0.74f, port, 1440.0f}, Case{3.0f / 4.0f, port, 1440.0f},
             Case{0.45f, port, 1080.0f}, Case{2.0f, port, 1080.0f}, Case{0.5f, land, 1080.0f},
         }) {
        const std::optional<float> height = chooseShapeHeight(c.aspect, c.orientation, kShapes, false);
        // Stops here when no height was chosen, since the next line dereferences the optional.
        ASSERT_TRUE(height.has_value());
        EXPECT_EQ(*height, c.height) << c.aspect << " orientation " << c.orientation;
    }
}

TEST(ScreenFittingTest, SafeAreaAddsTwoHundredAndOtherOrientationsChangeNothing) {
    // 16:9 chooses 1080, and the safe area makes it 1280. The fallback for an unknown shape,
    // portrait 0.45, gets the same 200 on top.
    EXPECT_EQ(chooseShapeHeight(16.0f / 9.0f, 0, kShapes, true), 1280.0f);
    EXPECT_EQ(chooseShapeHeight(0.45f, 1, kShapes, true), 1280.0f);
    // An orientation other than 0 or 1 yields no height at all, with the safe area or without it.
    EXPECT_FALSE(chooseShapeHeight(16.0f / 9.0f, 2, kShapes, false).has_value());
    EXPECT_FALSE(chooseShapeHeight(16.0f / 9.0f, -1, kShapes, true).has_value());
    // Rounded, not cut off: 177.7 becomes 178 and 47.5001 becomes 48, where truncation would give
    // 177 and 47.
    EXPECT_EQ(aspectHundredths(1.777f), 178);
    EXPECT_EQ(aspectHundredths(0.475001f), 48);
}

struct FitScene {
    FitScene() {
        engine::SceneObject& canvas = app.createObject("canvas");
        scaler = &canvas.addComponent<engine::CanvasScaler>();
        // A height of 1 is in no table, so an untouched scaler is easy to tell from a fitted one.
        // The width of 1920 has to survive the fitting.
        scaler->mReferenceResolution = {1920.0f, 1};
        camera = &app.createObject("uiCamera").addComponent<engine::UICamera>();
        app.log().setSink([this](engine::LogLevel, std::string_view text) {
            lines.emplace_back(text);
        });
    }
    engine::App app;
    engine::CanvasScaler* scaler = nullptr;
    engine::UICamera* camera = nullptr;
    std::vector<std::string> lines;
};

TEST(ScreenFittingTest, RootScalerFitsAtSceneStartKeepingTheWidth) {
    FitScene scene;
    scene.camera->mAspect = 1.6f;
    auto& fitter = scene.app.createObject("fit").addComponent<UIRootScaler>();
    fitter.uiCam = scene.camera;
    fitter.canvasScaler = scene.scaler;
    // The fields can still be filled in after the component is added, because this fitter waits
    // for the scene to start in the first step. The aspect of 1.6 then selects this height.
    fitter.tenXSixtenHeight = 1234.0f;
    EXPECT_EQ(scene.scaler->mReferenceResolution.y, 1.0f) << "not before the scene starts";
    scene.app.step();
    EXPECT_EQ(scene.scaler->mReferenceResolution, (engine::Vector2{1920.0f, 1234.0f}));

    scene.camera->mAspect = 2.0f;
    scene.app.step();
    EXPECT_EQ(scene.scaler->mReferenceResolution.y, 1234.0f) << "only once, at start";
}

TEST(ScreenFittingTest, WithoutACameraOnlyTheThirdFitterSaysSo) {
    FitScene scene;
    auto& quiet = scene.app.createObject("quiet").addComponent<UIRootScaler>();
    quiet.canvasScaler = scene.scaler;
    scene.app.step();
    EXPECT_TRUE(scene.lines.empty());
    auto& loud = scene.app.createObject("loud").addComponent<UIRootScaler3>();
    loud.canvasScaler = scene.scaler;
    scene.app.step();
    // Exactly one line, although the quiet fitter is still in the scene during this step. Neither
    // fitter touches the height.
    EXPECT_THAT(scene.lines, ::testing::ElementsAre(::testing::HasSubstr("camera")));
    EXPECT_EQ(scene.scaler->mReferenceResolution.y, 1.0f);
}

TEST(ScreenFittingTest, ShapeFitterRefitsWheneverEnabled) {
    FitScene scene;
    scene.camera->mAspect = 0.45f;
    engine::SceneObject& holder = scene.app.createObject("fit");
    // Kept inactive while the fields are set, because enabling the component fits at once and
    // would do so with no camera or scaler.
    holder.setActive(false);
    auto& fitter = holder.addComponent<UIRootScaler2>();
    fitter.uiCam = scene.camera;
    fitter.canvasScaler = scene.scaler;
    fitter.orientation = 1;
    fitter.Sixteen_X_Nine = 1700.0f;
    fitter.Four_X_Three = 1444.0f;
    fitter.addSafeAreaMultiplier = true;
    holder.setActive(true);
    // Portrait 0.45 matches no shape and falls back to the 16:9 height, 1700 + 200 = 1900. No step
    // is needed after the activation.
    EXPECT_EQ(scene.scaler->mReferenceResolution, (engine::Vector2{1920.0f, 1900.0f}));

    scene.camera->mAspect = 0.75f;
    fitter.addSafeAreaMultiplier = false;
    fitter.setEnabled(false);
    fitter.setEnabled(true);
    EXPECT_EQ(scene.scaler->mReferenceResolution.y, 1444.0f);

    fitter.orientation = 3;
    // A height that no field holds, to show that a failed fit returns false and leaves the scaler
    // as it was.
    scene.scaler->setReferenceHeight(5.0f);
    EXPECT_FALSE(fitter.fit());
    EXPECT_EQ(scene.scaler->mReferenceResolution.y, 5.0f);
}

} // namespace
} // namespace velmora
