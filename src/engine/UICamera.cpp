/*
 * Gives the set aspect if positive, else the screen's, or 0 when the screen has no height.
 */
#include "engine/UICamera.h"

#include "engine/App.h"

namespace velmora::engine {

float UICamera::aspect() const {
    if (mAspect > 0.0f) {
        return mAspect;
    }
    const Vector2 screen = app().backend().screenSize();
    return screen.y > 0.0f ? screen.x / screen.y : 0.0f;
}

} // namespace velmora::engine
