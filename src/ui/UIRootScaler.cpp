/*
 * Turns the camera's aspect and three configured heights into one reference height for the canvas
 * scaler. A missing camera also goes through a hook that a subclass overrides; a missing scaler
 * only returns false.
 */
#include "ui/UIRootScaler.h"

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "ui/ScreenFitting.h"

namespace velmora {

void UIRootScaler::start() { fit(); }

bool UIRootScaler::fit() {
    engine::UICamera* camera = uiCam.get();
    if (camera == nullptr) {
        onMissingCamera();
        return false;
    }
    engine::CanvasScaler* scaler = canvasScaler.get();
    if (scaler == nullptr) {
        return false;
    }
    scaler->setReferenceHeight(chooseReferenceHeight(
        camera->aspect(), AspectHeights{tenXNinHeight, tenXSixtenHeight, fourXThreeHeight}));
    return true;
}

void UIRootScaler3::onMissingCamera() {
    app().log().warn("{}: no interface camera to fit the screen to", object().name());
}

} // namespace velmora
