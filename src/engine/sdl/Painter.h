// What the scene drawer asks of a drawing surface: pictures, rectangles, radial fills and
// text lines as quads in window pixels. Two painters exist: one on an SDL renderer (the
// window's GPU) and one on plain pixels (software: screenshots, tests, and windows without
// a GPU). Each keeps its own copies of the sprites and of rendered text.
#pragma once

#include "engine/SpriteLibrary.h"
#include "engine/sdl/ScreenQuad.h"

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmora::engine {

// A rendered text line, valid until the painter renders the next one.
struct TextLine {
    const void* mHandle = nullptr;
    int mWidth = 0;
    int mHeight = 0;
};

class Painter {
public:
    virtual ~Painter() = default;

    // The output's size in pixels.
    virtual SDL_Point outputSize() const = 0;
    // Clears the output to black; drawing stays inside `picture` until end().
    virtual void begin(const SDL_Rect& picture) = 0;
    virtual void end() = 0;

    // The part `source` (the whole sprite when null) of a sprite over a quad, tinted.
    // False when the sprite could not be made ready (the caller fills the quad instead).
    virtual bool drawSprite(const SpriteLibrary& library, std::string_view id,
                            const Sprite& sprite, const SDL_Rect* source,
                            const ScreenQuad& quad, SDL_Color tint) = 0;
    virtual void fill(const ScreenQuad& quad, SDL_Color colour) = 0;
    // Convex polygons in the quad's unit coordinates, showing the sprite (or the colour
    // alone when `sprite` is null) as mapped onto the whole quad.
    virtual void drawPolygons(const SpriteLibrary& library, std::string_view id,
                              const Sprite* sprite, const ScreenQuad& quad, SDL_Color tint,
                              const std::vector<std::vector<Vector2>>& polygons) = 0;

    virtual TextLine renderText(const std::string& text, int pixelSize, bool bold) = 0;
    virtual void drawText(const TextLine& line, const ScreenQuad& quad, SDL_Color tint) = 0;
};

} // namespace velmora::engine
