// What the full-screen ads share: a backdrop over the whole screen that swallows every tap
// meant for the scene below, the creative in the middle (a tap on it follows the ad's
// link), the "Ad" tag, the time the view has been open (on the unscaled clock, so a slowed
// game does not stretch an ad), and a close that happens once. Interstitials and rewarded
// videos build on it.
#pragma once

#include "engine/Component.h"
#include "engine/PointerHandlers.h"
#include "engine/Vector.h"

#include <functional>
#include <string>

namespace velmora {

class AdLayer;

struct ModalAdContent {
    std::string mSprite;
    engine::Vector2 mPictureSize;
    bool mTest = false;
    std::function<void()> mOnClick;
};

// While open it takes the back key from the scene beneath; it does nothing with it unless
// a member says otherwise (an interstitial closes once it may).
class ModalAdView : public engine::Component, public engine::BackKeyHandler {
public:
    static constexpr engine::Vector2 CREATIVE_BOX{1500.0f, 820.0f};
    static constexpr engine::Vector3 CREATIVE_PLACE{0.0f, -20.0f, 0.0f};
    static constexpr engine::Vector3 CLOSE_PLACE{870.0f, 470.0f, 0.0f};
    static constexpr engine::Vector2 CLOSE_SIZE{90.0f, 90.0f};

    double elapsed() const { return mElapsed; }
    bool closed() const { return mClosed; }

    // Closes now (completed: the view ran to its end); a second call does nothing.
    void closeView(bool completed);

    std::function<void(bool completed)> mOnClose;

    void onBackKey() override {}

protected:
    // The object tree of the shared parts, on this component's object.
    void buildShared(const ModalAdContent& content);
    void coverScreen();
    void update() override;
    // Called every frame while open, after the clock has moved.
    virtual void tick() {}
    void holdClock(bool held) { mClockHeld = held; }

private:
    double mElapsed = 0.0;
    bool mFirstFrame = true; // the frame it opened in does not count
    bool mClockHeld = false;
    bool mClosed = false;
};

// A new object in the layer for a modal view, brought to the front.
engine::SceneObject& openModalObject(AdLayer& layer, std::string name);

} // namespace velmora
