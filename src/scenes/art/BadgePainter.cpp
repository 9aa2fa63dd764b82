/*
 * Paints two round marks on a 100-unit square that the sketch scales to the requested size, so the
 * same numbers serve every pixel size.
 */
#include "scenes/art/BadgePainter.h"

#include "scenes/art/Path.h"
#include "scenes/art/Sketch.h"

namespace velmora::scenes::art {

engine::Sprite paintLeftMark(int size) {
    Canvas canvas(size, size);
    Sketch sketch(canvas, 100.0f);
    const Shape disc = Shape::circle({50.0f, 50.0f}, 48.0f);
    sketch.fill(disc, BLACK.withAlpha(0.62f));
    // The disc is shrunk by half the line's width first, so a 5-unit line centred at radius 45.5
    // ends flush with the disc at 48.
    sketch.fill(disc.grown(-2.5f).outline(5.0f), Rgba::bytes(220, 60, 60));
    sketch.fill(Shape::capsule({32.0f, 32.0f}, {68.0f, 68.0f}, 11.0f) | Shape::capsule({68.0f, 32.0f}, {32.0f, 68.0f}, 11.0f),
                WHITE.withAlpha(0.92f));
    return canvas.toSprite();
}

engine::Sprite paintDeclaredMark(int size) {
    Canvas canvas(size, size);
    Sketch sketch(canvas, 100.0f);
    const Shape disc = Shape::circle({50.0f, 50.0f}, 48.0f);
    sketch.fill(disc, sketch.radial({40.0f, 34.0f}, 64.0f, Rgba::bytes(80, 210, 110), Rgba::bytes(24, 128, 56)));
    sketch.fill(disc.grown(-2.5f).outline(5.0f), WHITE);
    sketch.fill(Path({27.0f, 52.0f}).lineTo({43.0f, 68.0f}).lineTo({73.0f, 34.0f}).stroked(11.0f), WHITE);
    return canvas.toSprite();
}

} // namespace velmora::scenes::art
