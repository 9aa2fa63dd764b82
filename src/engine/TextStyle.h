// How a text label on the same object is set: bold or regular, and where the line sits
// in the object's rectangle. Labels without one are regular and centred.
#pragma once

#include "engine/Component.h"

#include <cstdint>

namespace velmora::engine {

enum class TextAlignment : std::uint8_t { Left, Centre, Right };

class TextStyle : public Component {
public:
    TextStyle() = default;
    TextStyle(bool bold, TextAlignment alignment) : mBold(bold), mAlignment(alignment) {}

    bool mBold = false;
    TextAlignment mAlignment = TextAlignment::Centre;
};

} // namespace velmora::engine
