// The HINT button's visibility, read from the table once a frame.
#include "table/HintButtonSwitch.h"

#include "engine/SceneObject.h"
#include "table/GameManager.h"

namespace velmora {

void HintButtonSwitch::update() {
    GameManager* table = object().getComponent<GameManager>();
    if (table == nullptr) {
        return;
    }
    engine::SceneObject* button = table->mHintBtn.get();
    const bool offered = table->canHint();
    if (button != nullptr && button->activeSelf() != offered) {
        button->setActive(offered);
    }
}

} // namespace velmora
