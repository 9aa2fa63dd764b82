/*
 * Paints rounded panels and plain washes into a canvas of the requested size and returns them as
 * sprites. A panel's style is used twice: once to paint fill, sheen and rim in that order, and
 * once to work out how wide a border must stay unstretched. The style functions fill PanelStyle by
 * position, so their values depend on the order of its fields.
 */
#include "scenes/art/PanelPainter.h"

#include "scenes/art/ArtColours.h"
#include "scenes/art/Canvas.h"

#include <cmath>

namespace velmora::scenes::art {

namespace {

Canvas panelCanvas(const PanelStyle& style, int width, int height) {
    Canvas canvas(width, height);
    const float h = static_cast<float>(height);
    // Pulled in by half a pixel, because the soft edge reaches that far outside the shape and
    // would be cut off at the canvas border.
    const Shape panel = Shape::roundedBox(canvas.box().grown(-0.5f), style.mRadius);
    canvas.fill(panel, Paint::linear({0.0f, 0.0f}, {0.0f, h}, style.mTop, style.mBottom));
    if (style.mSheen.a > 0.0f) {
        // Starts 2 pixels inside the rim and takes the same amount off the radius, so the curves
        // stay parallel: a rim of 3 and radius of 26 give an inset of 5 and a radius of 21.
        const float inset = style.mEdgeWidth + 2.0f;
        canvas.fill(Shape::roundedBox({inset, inset, static_cast<float>(width) - inset, h * 0.5f},
                                      std::max(0.0f, style.mRadius - inset)),
                    Paint::linear({0.0f, inset}, {0.0f, h * 0.5f}, style.mSheen, style.mSheen.withAlpha(0.0f)));
    }
    if (style.mEdgeWidth > 0.0f) {
        // An outline is centred on its edge, so shrinking by half the rim first makes the rim's
        // outer side meet the panel's.
        canvas.fill(panel.grown(-style.mEdgeWidth * 0.5f).outline(style.mEdgeWidth), style.mEdge);
    }
    return canvas;
}

engine::SliceBorder borderFor(const PanelStyle& style, int width, int height) {
    // At least two rows and columns in the middle, so there is something to stretch when
    // the panel is shown larger than it was painted.
    const int corner = static_cast<int>(std::ceil(style.mRadius + style.mEdgeWidth)) + 2;
    // Radius 26 and rim 3 ask for 31 columns; a panel 40 wide allows only 19 a side, which leaves
    // the middle 2.
    const int across = std::min(corner, (width - 2) / 2);
    const int down = std::min(corner, (height - 2) / 2);
    return {across, down, across, down};
}

} // namespace

engine::Sprite paintPanel(const PanelStyle& style, int width, int height) {
    return panelCanvas(style, width, height).toSprite(borderFor(style, width, height));
}

PanelStyle dialogPanelStyle() {
    return {colours::NAVY.shaded(1.15f), colours::NAVY_DEEP, colours::GOLD, 3.0f, 26.0f, WHITE.withAlpha(0.08f)};
}

PanelStyle plateStyle() {
    return {BLACK.withAlpha(0.62f), BLACK.withAlpha(0.72f), WHITE.withAlpha(0.28f), 1.5f, 18.0f, {}};
}

PanelStyle chipsPlateStyle() {
    return {colours::NAVY_DEEP.withAlpha(0.85f), BLACK.withAlpha(0.85f), colours::GOLD, 2.0f, 26.0f, {}};
}

PanelStyle winnerChipsPlateStyle() {
    return {colours::GOLD, colours::GOLD_DEEP, colours::GOLD, 2.0f, 26.0f, {}};
}

PanelStyle winnerRowStyle() {
    return {colours::GOLD.withAlpha(0.34f), colours::GOLD_DEEP.withAlpha(0.26f), colours::GOLD, 3.0f, 22.0f, {}};
}

engine::Sprite paintWash(Rgba top, Rgba bottom, int width, int height) {
    Canvas canvas(width, height);
    // The box overshoots the canvas by 2 pixels to keep its soft edge out of the picture;
    // otherwise the border pixels would be partly transparent.
    canvas.fill(Shape::roundedBox(canvas.box().grown(2.0f), 0.0f),
                Paint::linear({0.0f, 0.0f}, {0.0f, static_cast<float>(height)}, top, bottom));
    return canvas.toSprite();
}

} // namespace velmora::scenes::art
