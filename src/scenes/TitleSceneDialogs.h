// The title scene's five dialogs: panels parked above the view under the canvas, their
// dialog components on the controller's object, every button wired to the controller.
#pragma once

#include "engine/SceneObject.h"

namespace velmora {
class TitleSceneScript;
}

namespace velmora::scenes {

// Builds the dialogs and sets the controller's references to them.
void buildTitleDialogs(engine::SceneObject& canvas, TitleSceneScript& controller);

} // namespace velmora::scenes
