/*
 * Works out the canvas size for a screen and gives it to the scaler's object.
 */
#include "engine/CanvasScaler.h"

#include "engine/App.h"
#include "engine/SceneTree.h"

#include <algorithm>

namespace velmora::engine {

Vector2 CanvasScaler::canvasSize(Vector2 screen) const {
    const Vector2 reference = mReferenceResolution;
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) {
        return reference;
    }
    // The smaller ratio keeps the whole reference visible. For 1920 x 1080 on a 2560 x 1080 screen
    // the ratios are 1.33 and 1, so the canvas becomes 2560 x 1080.
    const float scale = std::min(screen.x / reference.x, screen.y / reference.y);
    return {screen.x / scale, screen.y / scale};
}

void CanvasScaler::fitObject() {
    object().setSize(canvasSize(app().backend().screenSize()));
}

Vector2 sceneCanvasSize(const SceneTree& scene, Vector2 screen) {
    for (const auto& root : scene.roots()) {
        if (!root->activeInHierarchy()) {
            continue;
        }
        const auto* scaler = root->getComponent<CanvasScaler>();
        if (scaler != nullptr && scaler->enabled() && !scaler->isRemoved()) {
            return scaler->canvasSize(screen);
        }
    }
    return kReferenceSize;
}

} // namespace velmora::engine
