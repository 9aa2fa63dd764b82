/*
 * Routes OK through the table when there is one, and places the OK and choice buttons.
 */
#include "ui/ResultDialog.h"

namespace velmora {

void ResultDialog::onConfirm() {
    if (TableLink* link = table()) {
        link->onHideInfoDialog();
    } else {
        onOk();
    }
}

void ResultDialog::offerChoice(bool offered) {
    engine::SceneObject* choice = mChoiceButton.get();
    engine::SceneObject* ok = mOkButton.get();
    if (choice == nullptr || ok == nullptr) {
        return;
    }
    choice->setActive(offered);
    engine::Vector3 at = ok->localPosition();
    // Side by side, OK on the left; alone, OK in the middle.
    at.x = offered ? -(ok->size().x + choice->size().x) / 4.0f - 20.0f : 0.0f;
    ok->setLocalPosition(at);
    engine::Vector3 choiceAt = choice->localPosition();
    // The gap between the buttons is 40 and their centres end up equally far from 0. With OK 200
    // wide and the choice 300, OK sits at -145 and the choice at 145.
    choiceAt.x = at.x + ok->size().x / 2.0f + 40.0f + choice->size().x / 2.0f;
    choice->setLocalPosition(choiceAt);
}

} // namespace velmora
