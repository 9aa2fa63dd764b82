// The outline every card picture shares (face, backs, selection tint), so they line up
// exactly on the card object.
#pragma once

#include "scenes/art/Canvas.h"

namespace velmora::scenes::art {

// The card's rounded rectangle inside a canvas, half a pixel in from the edge.
inline Shape cardOutline(const Canvas& canvas) {
    const float corner = static_cast<float>(canvas.width()) * 0.08f;
    return Shape::roundedBox(canvas.box().grown(-0.5f), corner);
}

} // namespace velmora::scenes::art
