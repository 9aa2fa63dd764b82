// A banner: the creative in a strip at the bottom centre of the screen, below the hand.
// A tap follows the ad's link. The network keeps one per placement and shows or hides it.
#pragma once

#include "ads/AdNetwork.h"
#include "engine/Component.h"
#include "engine/PointerHandlers.h"

#include <functional>
#include <string>

namespace velmora {

class AdLayer;

class BannerAdView : public engine::Component, public engine::TapHandler {
public:
    // A hidden banner in the layer.
    static BannerAdView& create(AdLayer& layer, std::string name, const std::string& sprite, BannerSize size,
                                bool test, std::function<void()> onClick);

    // Where a banner of this size sits: its centre, in reference units.
    static engine::Vector3 placeFor(BannerSize size);

    void setVisible(bool visible);
    bool visible() const;
    // On the bottom edge of the canvas the scene is drawn on, which is taller than the
    // layout on a screen narrower than 16:9.
    void keepToBottomEdge();

    bool takesHits() const override { return true; }
    void onTap(const engine::PointerEvent& event) override;

protected:
    void update() override { keepToBottomEdge(); }

private:
    std::function<void()> mOnClick;
};

} // namespace velmora
