// A full-screen ad between two moments of the game (an interstitial, the launch ad, the
// secondary network's video): the close button appears once the ad's duration has
// passed; until then a countdown says when.
#pragma once

#include "ads/ModalAdView.h"

namespace velmora {

namespace engine {
class TextLabel;
}

class InterstitialAdView : public ModalAdView {
public:
    static InterstitialAdView& open(AdLayer& layer, std::string name, const ModalAdContent& content,
                                    double closeAfter);

    bool closable() const { return elapsed() + 1e-9 >= mCloseAfter; }
    // Once the countdown is over the back key closes the ad, as its button does.
    void onBackKey() override;

protected:
    void tick() override;

private:
    double mCloseAfter = 0.0;
    engine::TextLabel* mCountdown = nullptr;
    engine::SceneObject* mCloseButton = nullptr;
};

} // namespace velmora
