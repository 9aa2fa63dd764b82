// The canvas each scene draws on, fitted to the screen's shape: a root "Canvas" with the
// canvas scaler and the scene's fitting component, and the interface camera "UICamera"
// beside it. The title fits once at its start (UIRootScaler3, which says so in the log
// when it has no camera); the table fits whenever its canvas is enabled (UIRootScaler2,
// landscape). The reference heights make the canvas at least 1920 units wide at every
// listed shape, so the 1920 x 1080 layout always shows whole.
#pragma once

#include "engine/App.h"
#include "engine/SceneObject.h"

namespace velmora::scenes {

enum class CanvasFitting { AtSceneStart, WhenEnabled };

engine::SceneObject& makeFittedCanvas(engine::App& app, CanvasFitting fitting);

// A backdrop that covers the whole canvas, whatever its shape.
void fillCanvas(engine::SceneObject& backdrop);

} // namespace velmora::scenes
