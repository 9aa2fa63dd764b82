// Scales the interface from a reference resolution to the screen. The canvas is the
// reference resolution widened, or made taller, to the screen's aspect ratio: the whole
// reference rectangle always shows, as large as the screen allows, and what the screen
// has beyond it is more canvas instead of black bars. Fitting components choose the
// reference height per screen shape (so that at a listed shape the reference height is
// the screen's height); the drawing backend draws the scene on the canvas of its first
// active scaler, and the scaler's object takes the canvas's size every frame so that
// objects filling their parent (FillParent) cover the whole screen.
#pragma once

#include "engine/Component.h"
#include "engine/Vector.h"

namespace velmora::engine {

class SceneTree;

// The layout's units: 1920 x 1080, origin at the centre, y up.
inline constexpr Vector2 kReferenceSize{1920.0f, 1080.0f};

class CanvasScaler : public Component {
public:
    Vector2 mReferenceResolution = kReferenceSize;

    void setReferenceHeight(float height) { mReferenceResolution.y = height; }

    // The canvas for a screen of this size (in pixels or any unit of its own); the
    // reference resolution itself for an empty screen or reference.
    Vector2 canvasSize(Vector2 screen) const;

protected:
    void onEnable() override { fitObject(); }
    void update() override { fitObject(); }

private:
    void fitObject();
};

// The canvas a scene is drawn on for a screen of this size: that of the first active root
// with an enabled scaler, else the plain reference size.
Vector2 sceneCanvasSize(const SceneTree& scene, Vector2 screen);

} // namespace velmora::engine
