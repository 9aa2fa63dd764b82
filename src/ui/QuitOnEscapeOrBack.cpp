/*
 * Lets the back key quit only while this component is active and enabled.
 */
#include "ui/QuitOnEscapeOrBack.h"

#include "engine/App.h"

namespace velmora {

void QuitOnEscapeOrBack::onBackKey() {
    if (isActiveAndEnabled()) {
        app().quit();
    }
}

} // namespace velmora
