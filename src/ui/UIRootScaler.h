// Fits the interface once at scene start: the reference height follows the camera's
// aspect (wide, 16:10 or narrower); the reference width stays as set. UIRootScaler3 does
// the same and says in the log when it has no camera.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/CanvasScaler.h"
#include "engine/UICamera.h"

namespace velmora {

class UIRootScaler : public engine::Component {
public:
    engine::Handle<engine::UICamera> uiCam;
    float tenXNinHeight = 1080.0f;
    float tenXSixtenHeight = 1200.0f;
    float fourXThreeHeight = 1440.0f;
    engine::Handle<engine::CanvasScaler> canvasScaler;

    // Applies the choice now; false when the camera or the scaler is missing.
    bool fit();

protected:
    void start() override;
    virtual void onMissingCamera() {}
};

class UIRootScaler3 : public UIRootScaler {
protected:
    void onMissingCamera() override;
};

} // namespace velmora
