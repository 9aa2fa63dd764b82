#include "ui/TurnDeviceHint.h"

#include "engine/App.h"
#include "engine/Backend.h"
#include "engine/SceneObject.h"

namespace velmora {

void TurnDeviceHint::update() {
    engine::SceneObject* panel = mPanel.get();
    if (panel == nullptr) {
        return;
    }
    const engine::Vector2 screen = app().backend().screenSize();
    const bool upright = screen.y > screen.x;
    panel->setActive(upright);
    if (upright) {
        // Over the dialogs too, which the controllers raise to the top when they open.
        panel->setAsLastSibling();
    }
}

} // namespace velmora
