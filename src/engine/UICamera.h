// The interface camera as the fitting components see it: the shape of the screen it
// shows, width / height. It follows the backend's screen unless an aspect is set.
#pragma once

#include "engine/Component.h"

namespace velmora::engine {

class UICamera : public Component {
public:
    float mAspect = 0.0f; // set: this aspect; 0: the screen's

    float aspect() const;
};

} // namespace velmora::engine
