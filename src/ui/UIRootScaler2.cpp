/*
 * Picks a reference height from the camera's aspect, the orientation and five configured heights.
 * Without a camera, a scaler or a resulting height it returns false and leaves the scaler
 * untouched.
 */
#include "ui/UIRootScaler2.h"

namespace velmora {

bool UIRootScaler2::fit() {
    engine::UICamera* camera = uiCam.get();
    engine::CanvasScaler* scaler = canvasScaler.get();
    if (camera == nullptr || scaler == nullptr) {
        return false;
    }
    const std::optional<float> height = chooseShapeHeight(
        camera->aspect(), orientation,
        ShapeHeights{Eighteen_X_Nine, Sixteen_X_Nine, Sixteen_X_Ten, Four_X_Three, Three_X_Two},
        addSafeAreaMultiplier);
    if (!height) {
        return false;
    }
    scaler->setReferenceHeight(*height);
    return true;
}

} // namespace velmora
