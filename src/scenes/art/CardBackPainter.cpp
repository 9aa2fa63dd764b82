/*
 * Paints a card back in layers: base colour, shaded panel, pattern, centrepiece, then the frame
 * and the edge line. The style picks a palette and one of two patterns, while the panel and frame
 * are shared. Patterns are distance functions that repeat without end, so they are intersected
 * with the panel before being filled. Panel, pattern spacing and centrepiece are fractions of the
 * width, but line widths are fixed in pixels.
 */
#include "scenes/art/CardBackPainter.h"

#include "scenes/art/ArtColours.h"
#include "scenes/art/CardShape.h"

#include <cmath>

namespace velmora::scenes::art {

namespace {

struct BackColours {
    Rgba mBase;
    Rgba mPanelLight;
    Rgba mPanelDark;
    Rgba mPattern;
};

// Any style other than RedLattice gets the blue palette. The values follow the field order of
// BackColours: base, light, dark, pattern.
BackColours coloursOf(CardBackStyle style) {
    if (style == CardBackStyle::RedLattice) {
        return {Rgba::bytes(132, 18, 30), Rgba::bytes(206, 44, 56), Rgba::bytes(146, 22, 36),
                colours::GOLD.withAlpha(0.55f)};
    }
    return {Rgba::bytes(16, 40, 98), Rgba::bytes(48, 96, 186), Rgba::bytes(22, 52, 124),
            Rgba::bytes(170, 205, 255, 0.45f)};
}

// Distance to the nearest line of a family spaced `spacing` apart (along the value).
float toNearestLine(float value, float spacing) {
    // With spacing 10, both 23 and 27 give 3, measured to the lines at 20 and 30; the result is at
    // most half the spacing.
    return std::fabs(value - spacing * std::round(value / spacing));
}

// Two families of diagonal lines: a diamond lattice.
Shape lattice(Box area, float spacing, float width) {
    const float half = width * 0.5f;
    constexpr float kDiagonal = 0.70710678f;
    // The settings are captured by value because the function lives on in the returned shape.
    // `area` is passed as its bounds and does not crop the lines exactly.
    return Shape(
        [spacing, half](Point p) {
            // x + y grows by 1.414 for each pixel moved across the lines, so the factor turns it
            // back into true pixels; without it the spacing and line width would come out too
            // small.
            const float rising = toNearestLine((p.x + p.y) * kDiagonal, spacing);
            const float falling = toNearestLine((p.x - p.y) * kDiagonal, spacing);
            // The smaller of two distances joins both families, and taking off half the width
            // turns a bare line into a band.
            return std::min(rising, falling) - half;
        },
        area);
}

// Rings about two centres, crossing into a woven pattern.
Shape crossingRings(Box area, Point first, Point second, float spacing, float width) {
    const float half = width * 0.5f;
    return Shape(
        [first, second, spacing, half](Point p) {
            // The ring numbered zero has no radius, so each centre itself shows as a dot as wide
            // as the line.
            return std::min(toNearestLine(length(p - first), spacing), toNearestLine(length(p - second), spacing)) -
                   half;
        },
        area);
}

} // namespace

engine::Sprite paintCardBack(CardBackStyle style, int width, int height) {
    Canvas canvas(width, height);
    const BackColours palette = coloursOf(style);
    const Shape outline = cardOutline(canvas);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const Point centre = canvas.centre();

    canvas.fill(outline, palette.mBase);
    // On a card 200 pixels wide the panel starts about 15 pixels in and the white frame about 8,
    // which leaves base colour on both sides of the frame.
    const float inset = w * 0.075f;
    const Box panelBox = canvas.box().grown(-inset);
    const Shape panel = Shape::roundedBox(panelBox, w * 0.04f);
    canvas.fill(panel, Paint::radial(centre, h * 0.6f, palette.mPanelLight, palette.mPanelDark));

    if (style == CardBackStyle::RedLattice) {
        canvas.fill(lattice(panelBox, w * 0.1f, 1.6f) & panel, palette.mPattern);
        // A gold diamond in the middle, outlined in white.
        const float size = w * 0.22f;
        const Shape jewel = Shape::polygon({{centre.x, centre.y - size * 1.3f},
                                            {centre.x + size, centre.y},
                                            {centre.x, centre.y + size * 1.3f},
                                            {centre.x - size, centre.y}});
        canvas.fill(jewel, Paint::linear({centre.x, centre.y - size}, {centre.x, centre.y + size}, colours::GOLD,
                                         colours::GOLD_DEEP));
        canvas.fill(jewel.outline(2.0f), WHITE);
        canvas.fill(Shape::star(centre, size * 0.5f, size * 0.22f, 4), WHITE.withAlpha(0.9f));
    } else {
        // The centres sit at the middle of the panel's top and bottom edges, so the pattern
        // mirrors about the card's centre.
        canvas.fill(crossingRings(panelBox, {centre.x, panelBox.top}, {centre.x, panelBox.bottom}, w * 0.07f, 1.4f) &
                        panel,
                    palette.mPattern);
        // A round medallion with a four-point star.
        const float radius = w * 0.2f;
        canvas.fill(Shape::circle(centre, radius), Paint::radial(centre, radius, palette.mPanelLight,
                                                                 palette.mBase));
        canvas.fill(Shape::circle(centre, radius).outline(2.5f), WHITE);
        canvas.fill(Shape::circle(centre, radius * 0.78f).outline(1.0f), WHITE.withAlpha(0.6f));
        canvas.fill(Shape::star(centre, radius * 0.7f, radius * 0.2f, 4), WHITE.withAlpha(0.92f));
    }

    // The white frame between the edge and the panel.
    canvas.fill(Shape::roundedBox(canvas.box().grown(-inset * 0.55f), w * 0.05f).outline(2.5f),
                WHITE.withAlpha(0.92f));
    // Drawn last so the edge line lies over the other layers and closes the card's outline.
    canvas.fill(outline.grown(-0.5f).outline(1.0f), palette.mBase.shaded(0.7f));
    return canvas.toSprite();
}

} // namespace velmora::scenes::art
