// Fitting a canvas (the reference space of 1920 x 1080 units unless a canvas scaler makes
// it follow the window's shape; origin at the centre, y up) into a window of any size: the
// largest picture that keeps the aspect ratio, centred, with black bars on the two
// remaining sides (none when the canvas has the window's shape). Maps window pixels
// (origin top left, y down) to canvas units and back, for drawing and for pointer input.
#pragma once

#include "engine/CanvasScaler.h"
#include "engine/Vector.h"

namespace velmora::engine {

struct Letterbox {
    Vector2 mReference = kReferenceSize;
    int mWidth = 0;  // window (or surface) pixels
    int mHeight = 0;
    float mScale = 0.0f; // window pixels per reference unit
    float mLeft = 0.0f;  // the picture's top-left corner in window pixels
    float mTop = 0.0f;

    // An empty window (a minimised one reports 0 x 0) gets scale 0: nothing is drawn and
    // every window point maps to the reference centre.
    static Letterbox fit(int width, int height, Vector2 reference = kReferenceSize);

    float pictureWidth() const { return mReference.x * mScale; }
    float pictureHeight() const { return mReference.y * mScale; }

    Vector2 toReference(Vector2 window) const;
    Vector2 toWindow(Vector2 reference) const;
};

} // namespace velmora::engine
