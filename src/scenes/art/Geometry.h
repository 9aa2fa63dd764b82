// Points and boxes in canvas pixels: x to the right, y down, pixel (i, j) covering
// [i, i + 1) x [j, j + 1), so its centre is (i + 0.5, j + 0.5).
#pragma once

#include <algorithm>
#include <cmath>

namespace velmora::scenes::art {

struct Point {
    float x = 0.0f;
    float y = 0.0f;

    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Point, Point) = default;
};

constexpr float dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
inline float length(Point a) { return std::sqrt(dot(a, a)); }

// The point at `degrees` on a circle, measured clockwise on screen from the right.
inline Point onCircle(Point centre, float radius, float degrees) {
    const float radians = degrees * 3.14159265f / 180.0f;
    return {centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians)};
}

struct Box {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    static constexpr Box around(Point centre, float halfWidth, float halfHeight) {
        return {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight};
    }
    constexpr float width() const { return right - left; }
    constexpr float height() const { return bottom - top; }
    constexpr Point centre() const { return {(left + right) * 0.5f, (top + bottom) * 0.5f}; }
    constexpr Box grown(float amount) const {
        return {left - amount, top - amount, right + amount, bottom + amount};
    }
    Box united(Box other) const {
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
    Box intersected(Box other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
};

} // namespace velmora::scenes::art
