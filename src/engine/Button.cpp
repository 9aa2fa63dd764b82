#include "engine/Button.h"

namespace velmora::engine {

void Button::onTap(const PointerEvent& event) {
    (void)event;
    click();
}

void Button::click() {
    if (mInteractable && isActiveAndEnabled() && mOnClick) {
        // A copy, so a handler that rewires or destroys this button finishes safely.
        auto call = mOnClick;
        call();
    }
}

} // namespace velmora::engine
