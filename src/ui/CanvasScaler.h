// Scales the interface from a reference resolution to the screen: the fitting components
// choose its reference height, the front end reads it when it draws.
#pragma once

#include "engine/Component.h"
#include "engine/Vector.h"

namespace velmora {

class CanvasScaler : public engine::Component {
public:
    engine::Vector2 mReferenceResolution{1920.0f, 1080.0f};

    void setReferenceHeight(float height) { mReferenceResolution.y = height; }
};

} // namespace velmora
