#include "ui/Toast.h"

#include "engine/SceneObject.h"
#include "engine/TextLayout.h"

namespace velmora {

void Toast::setText(std::string_view txt) {
    text = std::string(txt);
    if (engine::TextLabel* label = mLabel.get()) {
        label->mText = text;
    }
    resize();
}

void Toast::resize() {
    engine::Image* background = mSprite.get();
    engine::TextLabel* label = mLabel.get();
    if (!mIsEnableResize || background == nullptr || label == nullptr) {
        return;
    }
    // A label that measures its text does so now, so the background fits this frame.
    if (auto* layout = label->object().getComponent<engine::TextLayout>()) {
        layout->layOut();
    }
    background->object().setSize(label->object().size() + MARGIN);
}

} // namespace velmora
