// An RGBA colour with 0..255 channels, the form the scenes write colours in.
#pragma once

#include <cstdint>

namespace velmora::engine {

struct Color {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    friend bool operator==(Color, Color) = default;
};

} // namespace velmora::engine
