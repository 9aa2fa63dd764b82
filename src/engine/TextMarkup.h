// Colour markup in a label's text: <color=NAME>...</color> or <color=#RRGGBB[AA]>...</color>
// (the value may be in double quotes) paints the text between the tags in that colour;
// tags may nest. The drawing backend draws the spans side by side, each in its colour, and
// never the tags themselves. A tag it cannot read (an unknown colour, no closing '>') is
// ordinary text; a closing tag without an opening one is dropped.
#pragma once

#include "engine/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::engine {

struct TextSpan {
    std::string mText;
    Color mColor;

    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// The text cut into runs of one colour, in order, without the tags; text outside every tag
// takes `base`. Empty runs are left out (an empty text gives no spans) and neighbours of
// one colour are joined.
std::vector<TextSpan> parseTextMarkup(std::string_view text, Color base);

// True when the text holds a colour tag (so it needs parsing at all).
bool hasTextMarkup(std::string_view text);

// A colour value as the markup writes it: a name ("white", "red", ...) or #RRGGBB / #RRGGBBAA.
std::optional<Color> parseMarkupColor(std::string_view value);

} // namespace velmora::engine
