// Draws an app's scene tree through a painter (an SDL renderer's, or the software one),
// letterboxed into the painter's output. Objects are
// drawn in tree order: roots in order, each object before its children, children in
// sibling order; inactive objects and everything below them are skipped, and so is a
// subtree whose canvas groups fade it out entirely.
//
// What is drawn for an object, in the order of its components:
//  - an image: its sprite (a plain rectangle of its colour when the sprite id is empty or
//    unknown) over the object's rectangle, or the sprite's own size when the object has
//    none; nine-sliced when the sprite has a border; tinted by the image colour; a filled
//    image with a fill amount below 1 shows only the sector from the top, clockwise;
//  - a text label: one line (or several at line breaks) in DejaVu Sans, regular or bold
//    (TextStyle), aligned in the rectangle, centred vertically; a text with colour markup
//    is drawn as its spans side by side, each in its own colour, without the tags;
// each with the opacity of every canvas group above, turned about the view axis, squeezed
// by the flip about the vertical axis, and scaled by the world scale.
#pragma once

#include "engine/sdl/Letterbox.h"
#include "engine/sdl/Painter.h"
#include "engine/sdl/ScreenQuad.h"

#include <cstddef>

namespace velmora::engine {

class Image;
class SceneObject;
class SceneTree;
class SpriteLibrary;
class TextLabel;

struct DrawStatistics {
    std::size_t mObjects = 0; // objects visited
    std::size_t mDraws = 0;   // pictures, rectangles and text lines drawn
};

class SdlRenderer {
public:
    explicit SdlRenderer(Painter& painter) : mPainter(painter) {}

    // Clears the output to black and draws the scene fitted into it.
    void draw(const SceneTree& scene, const SpriteLibrary& sprites);

    // Where the reference space sat in the output during the last draw.
    const Letterbox& letterbox() const { return mLetterbox; }
    const DrawStatistics& statistics() const { return mStatistics; }
    Painter& painter() { return mPainter; }

private:
    void visit(const SceneObject& object, const WorldPlacement& parent, float parentOpacity);
    void drawImage(const SceneObject& object, const Image& image, const WorldPlacement& placement,
                   float opacity);
    void drawText(const SceneObject& object, const TextLabel& label,
                  const WorldPlacement& placement, float opacity);
    void drawSliced(std::string_view id, const Sprite& sprite, Vector2 size,
                    const WorldPlacement& placement, SDL_Color tint);

    Painter& mPainter;
    const SpriteLibrary* mLibrary = nullptr; // during a draw
    Letterbox mLetterbox;
    DrawStatistics mStatistics;
};

} // namespace velmora::engine
