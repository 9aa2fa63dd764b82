/*
 * Shows a banner creative as a strip at the bottom of the ad layer and passes taps to a stored
 * callback. The strip is created hidden, and setVisible raises the layer, switches the strip on or
 * off and places it. While the view is updated, it is moved again to follow the canvas height.
 */
#include "ads/BannerAdView.h"

#include "ads/AdLayer.h"
#include "ads/AdViewParts.h"
#include "engine/App.h"
#include "engine/Backend.h"
#include "engine/CanvasScaler.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"

namespace velmora {

engine::Vector3 BannerAdView::placeFor(BannerSize size) {
    // Assumes the 1080-unit layout height: a 50-unit banner is centred at -540 + 25 = -515.
    return {0.0f, -AdLayer::SCREEN.y / 2.0f + size.mHeight / 2.0f, 0.0f};
}

BannerAdView& BannerAdView::create(AdLayer& layer, std::string name, const std::string& sprite, BannerSize size,
                                   bool test, std::function<void()> onClick) {
    engine::SceneObject& strip = layer.object().createChild(std::move(name));
    strip.setAsFirstSibling(); // under any full-screen ad
    strip.setActive(false);
    strip.setSize({size.mWidth, size.mHeight});
    strip.setLocalPosition(placeFor(size));
    strip.addComponent<engine::Image>(sprite);
    // Half the tag's 30-unit height below the top, so it sits flush in the upper left corner.
    adview::tag(strip, test, {-size.mWidth / 2.0f, size.mHeight / 2.0f - 15.0f, 0.0f});
    auto& view = strip.addComponent<BannerAdView>();
    view.mOnClick = std::move(onClick);
    return view;
}

void BannerAdView::setVisible(bool visible) {
    if (visible) {
        if (auto* layer = object().parent() != nullptr ? object().parent()->getComponent<AdLayer>() : nullptr) {
            layer->bringToFront();
        }
    }
    object().setActive(visible);
    keepToBottomEdge();
}

void BannerAdView::keepToBottomEdge() {
    const engine::Vector2 canvas = engine::sceneCanvasSize(app().scene(), app().backend().screenSize());
    engine::Vector3 at = object().localPosition();
    // On a canvas 1440 units high, a 50-unit banner moves to -720 + 25 = -695.
    at.y = -canvas.y / 2.0f + object().size().y / 2.0f;
    object().setLocalPosition(at);
}

bool BannerAdView::visible() const { return object().activeSelf(); }

void BannerAdView::onTap(const engine::PointerEvent&) {
    // Calling an empty std::function would throw.
    if (mOnClick) {
        mOnClick();
    }
}

} // namespace velmora
