#include "scenes/art/SuitPainter.h"

#include "scenes/art/ArtColours.h"
#include "scenes/art/Canvas.h"
#include "scenes/art/Path.h"

#include <cmath>

namespace velmora::scenes::art {

namespace {

// The symbols are drawn in a 100 x 100 box, then scaled.
constexpr float kDesign = 100.0f;

// Where a line from `from` touches the circle, on the side away from the middle line
// x = 50, so lobe and point join without a kink.
Point outerTangent(Point from, Point centre, float radius) {
    const Point offset = from - centre;
    const float distance = length(offset);
    const float angle = std::acos(std::clamp(radius / distance, -1.0f, 1.0f));
    const float base = std::atan2(offset.y, offset.x);
    const Point first{centre.x + radius * std::cos(base + angle), centre.y + radius * std::sin(base + angle)};
    const Point second{centre.x + radius * std::cos(base - angle), centre.y + radius * std::sin(base - angle)};
    return std::fabs(first.x - 50.0f) > std::fabs(second.x - 50.0f) ? first : second;
}

// Two round lobes and a point: the heart (point down) and the spade's blade (point up).
Shape lobesAndPoint(float lobesY, float radius, Point tip) {
    const Point left{50.0f - 21.0f, lobesY};
    const Point right{50.0f + 21.0f, lobesY};
    const Shape body = Shape::polygon({tip, outerTangent(tip, left, radius), left, right,
                                       outerTangent(tip, right, radius)});
    return Shape::circle(left, radius) | Shape::circle(right, radius) | body;
}

// The flared foot of spades and clubs.
Shape stem() {
    return Path({47.0f, 60.0f})
        .quadTo({47.0f, 86.0f}, {32.0f, 96.0f})
        .lineTo({68.0f, 96.0f})
        .quadTo({53.0f, 86.0f}, {53.0f, 60.0f})
        .filled();
}

Shape designed(Suit suit) {
    switch (suit) {
    case Suit::Heart: return lobesAndPoint(33.0f, 23.0f, {50.0f, 94.0f});
    case Suit::Spade: return lobesAndPoint(58.0f, 21.0f, {50.0f, 4.0f}) | stem();
    case Suit::Club:
        return Shape::circle({50.0f, 28.0f}, 19.5f) | Shape::circle({28.5f, 58.0f}, 19.5f) |
               Shape::circle({71.5f, 58.0f}, 19.5f) | Shape::circle({50.0f, 52.0f}, 12.0f) | stem();
    case Suit::Diamond:
        return Path({50.0f, 2.0f})
            .quadTo({64.0f, 30.0f}, {86.0f, 50.0f})
            .quadTo({64.0f, 70.0f}, {50.0f, 98.0f})
            .quadTo({36.0f, 70.0f}, {14.0f, 50.0f})
            .quadTo({36.0f, 30.0f}, {50.0f, 2.0f})
            .filled();
    }
    return Shape::circle({50.0f, 50.0f}, 40.0f);
}

} // namespace

Rgba suitColour(Suit suit) {
    return suit == Suit::Heart || suit == Suit::Diamond ? colours::SUIT_RED : colours::SUIT_DARK;
}

Shape suitShape(Suit suit, float size, Point origin) {
    return designed(suit).scaled(size / kDesign, {0.0f, 0.0f}).moved(origin);
}

engine::Sprite paintSuit(Suit suit, int size) {
    Canvas canvas(size, size);
    // A small margin keeps the soft edge inside the sprite.
    const float margin = std::max(1.0f, static_cast<float>(size) * 0.03f);
    canvas.fill(suitShape(suit, static_cast<float>(size) - 2.0f * margin, {margin, margin}), suitColour(suit));
    return canvas.toSprite();
}

} // namespace velmora::scenes::art
