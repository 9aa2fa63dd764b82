// The canvas follows the screen's shape while always holding the whole reference
// rectangle; the camera reports the screen's shape; a filling object covers the canvas.
#include "engine/CanvasScaler.h"

#include "engine/App.h"
#include "engine/FillParent.h"
#include "engine/UICamera.h"
#include "engine/headless/HeadlessBackend.h"

#include <gtest/gtest.h>
#include <string>

namespace velmora::engine {
namespace {

// The expected canvas is the screen divided by the smaller of its two ratios to the reference. For
// a 1440 x 1080 screen and a 1920 x 1080 reference the ratios are 0.75 and 1, so 0.75 gives 1920 x
// 1440: the width fits exactly and the height gains room. A screen of size zero has no usable
// ratio and yields the reference itself.
TEST(CanvasScalerTest, TheCanvasTakesTheScreensShapeAroundTheReference) {
    struct Case {
        Vector2 reference;
        Vector2 screen;
        Vector2 canvas;
    };
    const Case cases[] = {
        {{1920, 1080}, {1920, 1080}, {1920, 1080}}, // 16:9 as laid out
        {{1920, 1080}, {1280, 720}, {1920, 1080}},  // the same shape, smaller
        {{1920, 1440}, {1440, 1080}, {1920, 1440}}, // 4:3 at its fitted height
        {{1920, 1080}, {1440, 1080}, {1920, 1440}}, // 4:3 at a wide height: still whole
        {{1920, 1080}, {2400, 1080}, {2400, 1080}}, // 20:9
        {{1920, 1200}, {1920, 1080}, {2133.3333f, 1200}},
        {{1920, 1080}, {1080, 2400}, {1920, 4266.6665f}}, // a tall phone
        {{1920, 1080}, {0, 0}, {1920, 1080}},             // a minimised window
    };
    App app;
    // One scaler serves all rows. canvasSize takes the screen as an argument, so the app's own
    // screen size plays no part here.
    auto& scaler = app.createObject("canvas").addComponent<CanvasScaler>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
        scaler.mReferenceResolution = c.reference;
        const Vector2 canvas = scaler.canvasSize(c.screen);
        EXPECT_NEAR(canvas.x, c.canvas.x, 0.01f);
        EXPECT_NEAR(canvas.y, c.canvas.y, 0.01f);
    }
}

TEST(CanvasScalerTest, TheScenesCanvasIsItsFirstActiveScalersAndItsObjectFollows) {
    App app;
    app.headless()->setScreenSize({2400.0f, 1080.0f});
    EXPECT_EQ(sceneCanvasSize(app.scene(), {2400.0f, 1080.0f}), kReferenceSize)
        << "no scaler: the reference";
    // Created first and given a very different reference, so the sizes below would come out wrong
    // if an inactive scaler were chosen.
    SceneObject& hidden = app.createObject("hidden");
    hidden.addComponent<CanvasScaler>().mReferenceResolution = {100.0f, 100.0f};
    hidden.setActive(false);
    SceneObject& canvas = app.createObject("Canvas");
    canvas.addComponent<CanvasScaler>();
    SceneObject& background = app.createObject("background", &canvas);
    background.addComponent<FillParent>();
    // The sizes reach the objects during a frame: the canvas object takes the computed size and
    // the background takes that of its parent. Both must be settled within this one step.
    app.step();
    EXPECT_EQ(sceneCanvasSize(app.scene(), {2400.0f, 1080.0f}), (Vector2{2400.0f, 1080.0f}));
    EXPECT_EQ(canvas.size(), (Vector2{2400.0f, 1080.0f}));
    EXPECT_EQ(background.size(), (Vector2{2400.0f, 1080.0f}));

    // A new screen size shows in the objects after the next step, with no other call. The 4:3
    // shape widens the canvas in height only, from 1080 to 1440, and the background follows.
    app.headless()->setScreenSize({1440.0f, 1080.0f}); // the window changed shape
    app.step();
    EXPECT_EQ(canvas.size(), (Vector2{1920.0f, 1440.0f}));
    EXPECT_EQ(background.size(), (Vector2{1920.0f, 1440.0f}));
}

// While mAspect is left alone, the camera works out its aspect from the current screen at each
// call, so the change to 4:3 shows without a step. Once set, mAspect wins over the screen, which
// here is still 4:3.
TEST(CanvasScalerTest, TheCameraReportsTheScreensShapeUnlessSet) {
    App app;
    auto& camera = app.createObject("camera").addComponent<UICamera>();
    EXPECT_FLOAT_EQ(camera.aspect(), 1920.0f / 1080.0f);
    app.headless()->setScreenSize({1440.0f, 1080.0f});
    EXPECT_FLOAT_EQ(camera.aspect(), 4.0f / 3.0f);
    camera.mAspect = 0.45f;
    EXPECT_FLOAT_EQ(camera.aspect(), 0.45f);
}

} // namespace
} // namespace velmora::engine
