/*
 * Draws the push-button plate and the round control pictures, each on a fresh canvas that becomes
 * a sprite at the end. The plate is measured in real pixels, because its nine-slice borders must
 * match the painted corners, while the round button and the icons use a 100-unit design square.
 * Layers go on back to front, and a ButtonColours value supplies the plate's gradient and edge.
 */
#include "scenes/art/ButtonPainter.h"

#include "scenes/art/Canvas.h"
#include "scenes/art/Sketch.h"

#include <cmath>

namespace velmora::scenes::art {

ButtonColours greenButton() {
    return {Rgba::bytes(82, 196, 104), Rgba::bytes(28, 124, 58), Rgba::bytes(14, 74, 34)};
}

ButtonColours amberButton() {
    return {Rgba::bytes(255, 196, 72), Rgba::bytes(222, 124, 20), Rgba::bytes(130, 66, 8)};
}

engine::Sprite paintButton(const ButtonColours& colours, int width, int height) {
    Canvas canvas(width, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Corner radius and lift follow the height: 64 pixels give 19.2 and 3.2, while below 40 pixels
    // the lift stays at 2.
    const float radius = h * 0.3f;
    const float lift = std::max(2.0f, h * 0.05f); // the plate stands on its shadow
    const Box plateBox{1.0f, 1.0f, w - 1.0f, h - 1.0f - lift};
    canvas.fill(Shape::roundedBox({1.0f, 1.0f + lift, w - 1.0f, h - 0.5f}, radius), BLACK.withAlpha(0.35f));
    const Shape plate = Shape::roundedBox(plateBox, radius);
    canvas.fill(plate, Paint::linear({0.0f, plateBox.top}, {0.0f, plateBox.bottom}, colours.mTop, colours.mBottom));
    const float middle = (plateBox.top + plateBox.bottom) * 0.5f;
    canvas.fill(Shape::roundedBox({4.0f, 3.5f, w - 4.0f, middle}, radius - 3.0f),
                Paint::linear({0.0f, 3.5f}, {0.0f, middle}, WHITE.withAlpha(0.28f), WHITE.withAlpha(0.04f)));
    canvas.fill(plate.grown(-1.0f).outline(2.0f), colours.mEdge);
    // The fixed borders must hold the whole rounded corner plus 3 pixels, and the bottom one the
    // shadow as well. Height 64 gives 23 above and 27 below, leaving 14 rows to stretch; height 16
    // is capped at 7 and 7, leaving 2.
    const int corner = static_cast<int>(std::ceil(radius)) + 3;
    // Two middle rows and columns at least, to stretch.
    const int across = std::min(corner, (width - 2) / 2);
    const int top = std::min(corner, (height - 2) / 2);
    const int bottom = std::min(corner + static_cast<int>(std::ceil(lift)), height - 2 - top);
    return canvas.toSprite({across, top, across, bottom});
}

engine::Sprite paintRoundButton(int size) {
    Canvas canvas(size, size);
    Sketch sketch(canvas, 100.0f);
    const Shape disc = Shape::circle({50.0f, 50.0f}, 48.0f);
    sketch.fill(disc, BLACK.withAlpha(0.45f));
    sketch.fill(disc.grown(-1.5f).outline(3.0f), WHITE.withAlpha(0.55f));
    return canvas.toSprite();
}

engine::Sprite paintSoundIcon(bool on, int size) {
    Canvas canvas(size, size);
    Sketch sketch(canvas, 100.0f);
    const Shape speaker = Shape::polygon({{18.0f, 38.0f}, {34.0f, 38.0f}, {54.0f, 20.0f}, {54.0f, 80.0f}, {34.0f, 62.0f},
                                          {18.0f, 62.0f}});
    sketch.fill(Shape::roundedBox({16.0f, 36.0f, 40.0f, 64.0f}, 3.0f) | speaker, WHITE);
    if (on) {
        // Two arcs opening to the right.
        const Shape rightSide = Shape::polygon({{58.0f, 50.0f}, {110.0f, 0.0f}, {110.0f, 100.0f}});
        // The wedge's tip lies 4 units right of the rings' centre, so the intersection keeps a
        // short arc of each ring and drops the part behind the speaker.
        for (const float radius : {16.0f, 30.0f}) {
            sketch.fill(Shape::circle({54.0f, 50.0f}, radius).outline(6.0f) & rightSide, WHITE);
        }
    } else {
        sketch.fill(Shape::capsule({64.0f, 38.0f}, {86.0f, 62.0f}, 7.0f) | Shape::capsule({86.0f, 38.0f}, {64.0f, 62.0f}, 7.0f),
                    WHITE);
    }
    return canvas.toSprite();
}


engine::Sprite paintVideoIcon(int size) {
    Canvas canvas(size, size);
    Sketch sketch(canvas, 100.0f);
    const Shape screen = Shape::roundedBox({8.0f, 20.0f, 92.0f, 80.0f}, 16.0f);
    sketch.fill(screen, sketch.linear({0.0f, 20.0f}, {0.0f, 80.0f}, Rgba::bytes(240, 60, 60), Rgba::bytes(176, 24, 30)));
    sketch.fill(screen.grown(-1.5f).outline(3.0f), WHITE);
    // The corners average to x 49.3, so the triangle looks centred although its box, 40 to 68,
    // sits to the right.
    sketch.fill(Shape::polygon({{40.0f, 34.0f}, {68.0f, 50.0f}, {40.0f, 66.0f}}), WHITE);
    return canvas.toSprite();
}

} // namespace velmora::scenes::art
