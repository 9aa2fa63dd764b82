// The interface camera as the fitting components see it: the shape of the screen it
// shows. The window front end keeps mAspect up to date; headless it stays as set.
#pragma once

#include "engine/Component.h"

namespace velmora {

class UICamera : public engine::Component {
public:
    float mAspect = 1920.0f / 1080.0f; // width / height
};

} // namespace velmora
