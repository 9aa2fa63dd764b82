#include "scenes/art/GroupMarkPainter.h"

#include "scenes/art/Canvas.h"

namespace velmora::scenes::art {

namespace {

constexpr Rgba kEdge = Rgba::bytes(0, 0, 0, 0.45f);

} // namespace

engine::Sprite paintGroupBar(int height) {
    // Square ends as wide as the bar is high, one stretchable column between them.
    const int end = height / 2 + 1;
    const int width = end * 2 + 2;
    Canvas canvas(width, height);
    const float h = static_cast<float>(height);
    const Shape bar = Shape::roundedBox(canvas.box().grown(-0.5f), h * 0.5f);
    canvas.fill(bar, Paint::linear({0.0f, 0.0f}, {0.0f, h}, WHITE, WHITE.shaded(0.78f)));
    canvas.fill(bar.grown(-0.5f).outline(1.0f), kEdge);
    // The ends keep their shape; two middle rows stretch when the bar is shown taller.
    const int rows = (height - 2) / 2;
    return canvas.toSprite({end, rows, end, rows});
}

engine::Sprite paintGroupBegin(int size) {
    Canvas canvas(size, size);
    const float radius = static_cast<float>(size) * 0.5f - 0.5f;
    const Shape dot = Shape::circle(canvas.centre(), radius);
    canvas.fill(dot, WHITE);
    canvas.fill(dot.grown(-0.75f).outline(1.5f), kEdge.withAlpha(0.7f));
    return canvas.toSprite();
}

} // namespace velmora::scenes::art
