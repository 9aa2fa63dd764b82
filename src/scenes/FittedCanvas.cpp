/*
 * Builds the scene's canvas and interface camera as two separate objects, then adds one of two
 * fitting components to the canvas, chosen by the CanvasFitting value. That component gets the
 * camera, the scaler and a reference height per screen shape; nothing here measures the screen.
 * The caller builds its scene under the returned canvas and passes a full-screen picture to
 * fillCanvas, so that it still covers the canvas when that is larger than the reference size.
 */
#include "scenes/FittedCanvas.h"

#include "engine/CanvasScaler.h"
#include "engine/FillParent.h"
#include "engine/UICamera.h"
#include "ui/UIRootScaler.h"
#include "ui/UIRootScaler2.h"

namespace velmora::scenes {

namespace {

// Wide screens show 1080 units of height, 16:10 ones 1200 and 4:3 ones 1440 (at each of
// these the canvas is 1920 units wide); 3:2 gets 1280 for the same reason.
constexpr float WIDE_HEIGHT = 1080.0f;
constexpr float SIXTEEN_BY_TEN_HEIGHT = 1200.0f;
constexpr float FOUR_BY_THREE_HEIGHT = 1440.0f;
constexpr float THREE_BY_TWO_HEIGHT = 1280.0f;

} // namespace

engine::SceneObject& makeFittedCanvas(engine::App& app, CanvasFitting fitting) {
    engine::SceneObject& canvas = app.createObject("Canvas");
    canvas.setSize(engine::kReferenceSize);
    auto& scaler = canvas.addComponent<engine::CanvasScaler>();
    auto& camera = app.createObject("UICamera").addComponent<engine::UICamera>();
    if (fitting == CanvasFitting::AtSceneStart) {
        auto& fitter = canvas.addComponent<UIRootScaler3>();
        fitter.uiCam = camera;
        fitter.canvasScaler = scaler;
        fitter.tenXNinHeight = WIDE_HEIGHT;
        fitter.tenXSixtenHeight = SIXTEEN_BY_TEN_HEIGHT;
        fitter.fourXThreeHeight = FOUR_BY_THREE_HEIGHT;
    } else {
        auto& fitter = canvas.addComponent<UIRootScaler2>();
        fitter.uiCam = camera;
        fitter.canvasScaler = scaler;
        fitter.orientation = static_cast<int>(Orientation::Landscape);
        // Both wide shapes share one height, and the width follows from the shape: 1080 units high
        // is 1920 wide at 16:9 and 2160 wide at 18:9.
        fitter.Eighteen_X_Nine = WIDE_HEIGHT;
        fitter.Sixteen_X_Nine = WIDE_HEIGHT;
        fitter.Sixteen_X_Ten = SIXTEEN_BY_TEN_HEIGHT;
        fitter.Four_X_Three = FOUR_BY_THREE_HEIGHT;
        fitter.Three_X_Two = THREE_BY_TWO_HEIGHT;
    }
    return canvas;
}

void fillCanvas(engine::SceneObject& backdrop) {
    backdrop.addComponent<engine::FillParent>();
}

} // namespace velmora::scenes
