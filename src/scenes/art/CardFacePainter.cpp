#include "scenes/art/CardFacePainter.h"

#include "scenes/art/ArtColours.h"
#include "scenes/art/CardShape.h"

namespace velmora::scenes::art {

engine::Sprite paintCardFace(int width, int height) {
    Canvas canvas(width, height);
    const Shape outline = cardOutline(canvas);
    const float h = static_cast<float>(height);
    // Paper a shade warmer at the foot, so stacked cards keep their edges apart.
    canvas.fill(outline, Paint::linear({0.0f, 0.0f}, {0.0f, h}, colours::PAPER, colours::PAPER.shaded(0.955f)));
    canvas.fill(outline.grown(-0.75f).outline(1.5f), colours::PAPER_EDGE);
    return canvas.toSprite();
}

engine::Sprite paintCardTint(int width, int height) {
    Canvas canvas(width, height);
    const Shape outline = cardOutline(canvas);
    const Rgba blue = Rgba::bytes(40, 120, 255);
    canvas.fill(outline, blue.withAlpha(0.30f));
    // The rim blends over the wash, so its alpha ends near 0.85 + 0.30 * 0.15 = 0.895.
    canvas.fill(outline.grown(-2.0f).outline(4.0f), blue.withAlpha(0.85f));
    return canvas.toSprite();
}

engine::Sprite paintWildFrame(int width, int height) {
    Canvas canvas(width, height);
    const Shape outline = cardOutline(canvas);
    // The joker mark's purple, so the frame and the mark read as one sign.
    const Rgba purple = Rgba::bytes(130, 56, 200);
    canvas.fill(outline.grown(-3.0f).outline(6.0f), purple.withAlpha(0.90f));
    return canvas.toSprite();
}

} // namespace velmora::scenes::art
