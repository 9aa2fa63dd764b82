/*
 * Paints square sprites from figures laid out in a 100-unit box, which Sketch scales to the
 * requested size. Shapes are given in design units, while a Paint reaches the canvas unscaled and
 * so has to be in canvas pixels already. Soft glows and grounds are filled before the sharp parts
 * that lie over them.
 */
#include "scenes/art/RingPainter.h"

#include "scenes/art/ArtColours.h"
#include "scenes/art/Sketch.h"

namespace velmora::scenes::art {

namespace {

constexpr Point kCentre{50.0f, 50.0f};

} // namespace

engine::Sprite paintTimerRing(int size) {
    Canvas canvas(size, size);
    Sketch sketch(canvas, 100.0f);
    // The band spans radii 42.5 to 48.5, which leaves room for its soft edge inside the 50-unit
    // half width.
    sketch.fill(Shape::circle(kCentre, 45.5f).outline(6.0f), WHITE);
    return canvas.toSprite();
}

engine::Sprite paintTurnRing(int size) {
    Canvas canvas(size, size);
    Sketch sketch(canvas, 100.0f);
    // The sweep starts at the top, and its first and last stops match so that no seam shows there.
    // The faintest point, at 0.55, lies 198 degrees clockwise from the top.
    const Paint glow = Paint::conic(canvas.centre(), -90.0f,
                                    {{0.0f, colours::GOLD.shaded(1.25f)},
                                     {0.55f, colours::GOLD.withAlpha(0.55f)},
                                     {1.0f, colours::GOLD.shaded(1.25f)}});
    sketch.fillSoft(Shape::circle(kCentre, 44.0f).outline(5.0f), glow, 5.0f, 0.55f);
    sketch.fill(Shape::circle(kCentre, 44.0f).outline(3.0f), glow);
    // A bright bead at the head of the ring.
    sketch.fillSoft(Shape::circle({50.0f, 6.0f}, 3.0f), WHITE, 3.0f);
    return canvas.toSprite();
}

engine::Sprite paintSpinner(int size) {
    Canvas canvas(size, size);
    Sketch sketch(canvas, 100.0f);
    constexpr int kDots = 12;
    for (int dot = 0; dot < kDots; ++dot) {
        const float fraction = static_cast<float>(dot) / static_cast<float>(kDots);
        // Subtracting the angle sets the dots anticlockwise from the top, shrinking and fading:
        // dot 3 sits at the left with radius 8 and opacity 0.8.
        const Point at = onCircle(kCentre, 36.0f, -90.0f - 360.0f * fraction);
        sketch.fill(Shape::circle(at, 9.0f - 4.0f * fraction), WHITE.withAlpha(1.0f - 0.8f * fraction));
    }
    return canvas.toSprite();
}

engine::Sprite paintPictureMount(int size) {
    Canvas canvas(size, size);
    Sketch sketch(canvas, 100.0f);
    const Shape disc = Shape::circle(kCentre, 49.0f);
    sketch.fill(disc, colours::NAVY_DEEP);
    sketch.fill(disc.grown(-1.5f).outline(3.0f),
                sketch.linear({0.0f, 0.0f}, {0.0f, 100.0f}, colours::GOLD.shaded(1.15f), colours::GOLD_DEEP));
    return canvas.toSprite();
}

} // namespace velmora::scenes::art
