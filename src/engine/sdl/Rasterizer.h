// The software painter's pixel work: convex polygons filled with a colour or with a
// picture mapped onto a quad, tinted and blended, into 32-bit ARGB pixels. Pictures are
// kept with premultiplied alpha, so a blend is one multiply per channel; an opaque
// picture at full opacity is copied without blending. Sampling is nearest-pixel: the
// scenes' pictures are made near the size they are shown at.
#pragma once

#include "engine/SpriteLibrary.h"
#include "engine/sdl/ScreenQuad.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace velmora::engine {

struct PixelImage {
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::uint32_t> mPixels; // premultiplied ARGB, rows top down
    bool mOpaque = false;

    static PixelImage fromSprite(const Sprite& sprite);
    // From a 32-bit ARGB surface with straight alpha (what SDL_ttf renders).
    static PixelImage fromSurface(const SDL_Surface& surface);
};

struct RasterTarget {
    std::uint32_t* mPixels = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mPitch = 0;  // pixels per row
    SDL_Rect mClip{}; // nothing is drawn outside it
};

// Fills a convex polygon (window pixels) with a colour (straight alpha).
void fillPolygon(const RasterTarget& target, const Vector2* points, int count, SDL_Color colour);

// Fills a convex polygon with the part `source` of `image` as mapped onto `quad`
// (the source's top left at the quad's top left), times `tint` (straight alpha).
void fillPolygonTextured(const RasterTarget& target, const Vector2* points, int count,
                         const PixelImage& image, const SDL_Rect& source, const ScreenQuad& quad,
                         SDL_Color tint);

} // namespace velmora::engine
