// Fits the interface whenever it is enabled, by a table of screen shapes per
// orientation (see ScreenFitting.h), with room for a safe area when asked.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/CanvasScaler.h"
#include "ui/ScreenFitting.h"
#include "engine/UICamera.h"

namespace velmora {

class UIRootScaler2 : public engine::Component {
public:
    engine::Handle<engine::UICamera> uiCam;
    int orientation = static_cast<int>(Orientation::Landscape);
    float Eighteen_X_Nine = 1080.0f;
    float Sixteen_X_Nine = 1080.0f;
    float Sixteen_X_Ten = 1200.0f;
    float Four_X_Three = 1440.0f;
    float Three_X_Two = 1280.0f;
    engine::Handle<engine::CanvasScaler> canvasScaler;
    bool addSafeAreaMultiplier = false;

    // Applies the choice now; false when nothing was changed.
    bool fit();

protected:
    void onEnable() override { fit(); }
};

} // namespace velmora
