/*
 * Carries a full-screen ad from opening to closing. A derived view gets its object from
 * openModalObject, adds itself there and calls buildShared; after that update refits the backdrop,
 * advances the clock and runs the derived tick until closeView ends it.
 */
#include "ads/ModalAdView.h"

#include "ads/AdLayer.h"
#include "ads/AdViewParts.h"
#include "engine/App.h"
#include "engine/CanvasScaler.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/Button.h"

#include <algorithm>

namespace velmora {

engine::SceneObject& openModalObject(AdLayer& layer, std::string name) {
    engine::SceneObject& root = layer.object().createChild(std::move(name));
    root.setSize(AdLayer::SCREEN);
    layer.bringToFront();
    return root;
}

void ModalAdView::buildShared(const ModalAdContent& content) {
    engine::SceneObject& root = object();
    coverScreen();
    app().input().setBackKeyFocus(this);
    auto& backdrop = root.addComponent<engine::Image>();
    backdrop.mColor = adview::BACKDROP;
    engine::SceneObject& picture =
        adview::creative(root, content.mSprite, content.mPictureSize, CREATIVE_BOX, CREATIVE_PLACE);
    picture.addComponent<engine::Button>(content.mOnClick);
    // The tag follows the size the picture really has: shown at 1000 by 800, its tag goes to x
    // -500, y 400, which is 20 above the top left corner.
    const engine::Vector2 shown = picture.size();
    adview::tag(root, content.mTest,
                {CREATIVE_PLACE.x - shown.x / 2.0f, CREATIVE_PLACE.y + shown.y / 2.0f + 20.0f, 0.0f});
}

void ModalAdView::coverScreen() {
    // The canvas grows beyond the reference rectangle on screens of other shapes; the
    // backdrop covers all of it, so no part of the scene shows or takes a tap.
    engine::App& owner = app();
    const engine::Vector2 canvas = engine::sceneCanvasSize(owner.scene(), owner.backend().screenSize());
    object().setSize({std::max(canvas.x, AdLayer::SCREEN.x), std::max(canvas.y, AdLayer::SCREEN.y)});
}

void ModalAdView::update() {
    if (mClosed) {
        return;
    }
    // Repeated each frame so that the backdrop follows a change of screen size.
    coverScreen();
    if (!mClockHeld && !mFirstFrame) {
        mElapsed += app().clock().unscaledDeltaTime();
    }
    mFirstFrame = false;
    tick();
}

void ModalAdView::closeView(bool completed) {
    if (mClosed) {
        return;
    }
    // Set before anything else, so a close requested again from the callback returns early.
    mClosed = true;
    // Focus is given up only if this view still holds it, and before mOnClose, so a view opened by
    // that callback keeps its own.
    if (app().input().backKeyFocus() == this) {
        app().input().setBackKeyFocus(nullptr);
    }
    object().destroy();
    if (mOnClose) {
        mOnClose(completed);
    }
}

} // namespace velmora
