// A picture on a scene object, as data for the drawing backend: which sprite, tinted
// with which colour, and an optional radial fill (a ring that fills clockwise from the
// top as mFillAmount goes from 0 to 1). Images catch pointer hits unless told not to.
#pragma once

#include "engine/Color.h"
#include "engine/Component.h"

#include <string>

namespace velmora::engine {

class Image : public Component {
public:
    Image() = default;
    explicit Image(std::string sprite) : mSprite(std::move(sprite)) {}

    bool takesHits() const override { return mTakesHits; }

    std::string mSprite;
    Color mColor;
    bool mFilled = false;     // draw only the mFillAmount part of a radial fill
    float mFillAmount = 1.0f; // 0..1
    bool mTakesHits = true;
};

} // namespace velmora::engine
