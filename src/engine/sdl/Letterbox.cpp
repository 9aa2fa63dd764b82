/*
 * One scale and one top-left offset describe the whole fit, and the two mappings apply them in
 * opposite directions.
 */
#include "engine/sdl/Letterbox.h"

#include <algorithm>

namespace velmora::engine {

Letterbox Letterbox::fit(int width, int height, Vector2 reference) {
    Letterbox box;
    box.mReference = reference;
    box.mWidth = std::max(0, width);
    box.mHeight = std::max(0, height);
    if (box.mWidth == 0 || box.mHeight == 0 || reference.x <= 0.0f || reference.y <= 0.0f) {
        return box;
    }
    // The tighter side decides: 1920 x 1080 units in a 1920 x 1200 window give min(1, 1.11) = 1,
    // leaving bars of 60 pixels above and below.
    box.mScale = std::min(static_cast<float>(box.mWidth) / reference.x,
                          static_cast<float>(box.mHeight) / reference.y);
    box.mLeft = (static_cast<float>(box.mWidth) - box.pictureWidth()) * 0.5f;
    box.mTop = (static_cast<float>(box.mHeight) - box.pictureHeight()) * 0.5f;
    return box;
}

Vector2 Letterbox::toReference(Vector2 window) const {
    if (mScale <= 0.0f) {
        return {};
    }
    // Moves the origin to the centre and flips y. In that same window, pixel (0, 60) becomes
    // (-960, 540), the picture's top-left corner.
    return {(window.x - mLeft) / mScale - mReference.x * 0.5f,
            mReference.y * 0.5f - (window.y - mTop) / mScale};
}

Vector2 Letterbox::toWindow(Vector2 reference) const {
    return {mLeft + (reference.x + mReference.x * 0.5f) * mScale,
            mTop + (mReference.y * 0.5f - reference.y) * mScale};
}

} // namespace velmora::engine
