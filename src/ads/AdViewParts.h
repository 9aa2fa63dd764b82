// The pieces every ad view is made of: plain rectangles, text lines, buttons with a
// caption, the creative's picture fitted into a box, and the small "Ad" / "Test Ad" tag.
// Ad views draw no art of their own beyond the creative, so they need no sprites.
#pragma once

#include "engine/Color.h"
#include "engine/Vector.h"

#include <functional>
#include <string>

namespace velmora {

namespace engine {
class SceneObject;
class Button;
class TextLabel;
} // namespace engine

namespace adview {

inline constexpr engine::Color BACKDROP{12, 16, 24, 255};
inline constexpr engine::Color PANEL{30, 36, 48, 240};
inline constexpr engine::Color BUTTON{236, 238, 242, 255};
inline constexpr engine::Color BUTTON_TEXT{20, 24, 32, 255};
inline constexpr engine::Color WHITE{255, 255, 255, 255};
inline constexpr engine::Color TAG{255, 196, 0, 255};

// A rectangle of one colour; it catches taps unless told otherwise.
engine::SceneObject& rectangle(engine::SceneObject& parent, std::string name, engine::Vector2 size,
                               engine::Vector3 position, engine::Color colour, bool takesHits = true);
engine::TextLabel& label(engine::SceneObject& parent, std::string name, std::string text,
                         engine::Vector3 position, float fontSize, engine::Color colour = WHITE);
engine::Button& button(engine::SceneObject& parent, std::string name, std::string caption, engine::Vector2 size,
               engine::Vector3 position, std::function<void()> onClick);

// The creative's sprite at the largest size of its own proportions that fits the box.
engine::SceneObject& creative(engine::SceneObject& parent, const std::string& sprite, engine::Vector2 pictureSize,
                              engine::Vector2 box, engine::Vector3 position);
engine::Vector2 fitInside(engine::Vector2 picture, engine::Vector2 box);

// "Ad" (or "Test Ad" for the service's test creatives) in the given corner position.
void tag(engine::SceneObject& parent, bool test, engine::Vector3 position);

} // namespace adview
} // namespace velmora
