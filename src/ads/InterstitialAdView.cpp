/*
 * Builds a full-screen ad that offers its close button only after a set delay. The base class
 * advances the elapsed time and then calls tick, which swaps the countdown for the button; button
 * and back key both end in closeView(true).
 */
#include "ads/InterstitialAdView.h"

#include "ads/AdViewParts.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "engine/Button.h"

#include <cmath>

namespace velmora {

InterstitialAdView& InterstitialAdView::open(AdLayer& layer, std::string name, const ModalAdContent& content,
                                             double closeAfter) {
    engine::SceneObject& root = openModalObject(layer, std::move(name));
    auto& view = root.addComponent<InterstitialAdView>();
    view.mCloseAfter = closeAfter;
    view.buildShared(content);
    view.mCountdown = &adview::label(root, "countdown", "", CLOSE_PLACE, 30.0f);
    engine::Button& close = adview::button(root, "closeButton", "X", CLOSE_SIZE, CLOSE_PLACE,
                                   [&view] { view.closeView(true); });
    view.mCloseButton = &close.object();
    // Sets the countdown text and hides the button at once, without waiting for the first update.
    view.tick();
    return view;
}

void InterstitialAdView::onBackKey() {
    if (closable()) {
        closeView(true);
    }
}

void InterstitialAdView::tick() {
    const bool canClose = closable();
    mCloseButton->setActive(canClose);
    mCountdown->object().setActive(!canClose);
    if (!canClose) {
        // With 5 seconds to wait and 4.2 elapsed this gives 1; the closable test before it keeps
        // it from showing 0.
        const int seconds = static_cast<int>(std::ceil(mCloseAfter - elapsed() - 1e-9));
        mCountdown->mText = "Close in " + std::to_string(seconds);
    }
}

} // namespace velmora
