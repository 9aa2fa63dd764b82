/*
 * Draws sprites, solid quads, polygons and text through an SDL renderer. Sprites and rendered text
 * lines are uploaded once into caches, and a single white texel stands in wherever a plain colour
 * is wanted. Drawing belongs between begin and end, which set and lift the clip. Quads pass
 * through modulate, which sets tint and blending on the texture, and then through copy, which
 * blits them as a turned box; polygons go to SDL as indexed triangles instead.
 */
#include "engine/sdl/RendererPainter.h"

#include "engine/Log.h"

#include <cmath>

namespace velmora::engine {

namespace {

// Turns closer to upright than this are drawn as plain (faster) blits.
constexpr float kUprightDegrees = 0.01f;
// The software path's pixel layout as well: alpha in the top byte of a 32-bit value.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

// Expects width * height * 4 bytes in RGBA order and converts them before upload. A failure at any
// step returns an empty pointer, and the caller reports it with SDL_GetError.
TexturePointer uploadRgba(SDL_Renderer* renderer, int width, int height,
                          const std::uint8_t* pixels) {
    TexturePointer texture(
        SDL_CreateTexture(renderer, kTextureFormat, SDL_TEXTUREACCESS_STATIC, width, height));
    if (!texture) {
        return texture;
    }
    std::vector<std::uint32_t> converted(static_cast<std::size_t>(width) *
                                         static_cast<std::size_t>(height));
    if (SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, pixels, width * 4,
                          kTextureFormat, converted.data(), width * 4) != 0 ||
        SDL_UpdateTexture(texture.get(), nullptr, converted.data(), width * 4) != 0) {
        texture.reset();
        return texture;
    }
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    return texture;
}

// Tint and blend mode stay on the texture after a draw, so they are set again before each use.
// Blending is turned off only when both the texture and the tint are fully opaque.
void modulate(SDL_Texture* texture, SDL_Color tint, bool opaque) {
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_SetTextureBlendMode(texture, opaque && tint.a == 255 ? SDL_BLENDMODE_NONE
                                                             : SDL_BLENDMODE_BLEND);
}

} // namespace

RendererPainter::RendererPainter(SDL_Renderer* renderer, Log& log, FontFiles fonts)
    : mRenderer(renderer), mLog(log), mText(log, std::move(fonts)) {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    mWhite = uploadRgba(renderer, 1, 1, white);
    // Without the white texture the painter still works, but fill draws nothing, and neither do
    // polygons that have no sprite texture.
    if (!mWhite) {
        mLog.error("drawing: no white texture: {}", SDL_GetError());
    }
}

SDL_Point RendererPainter::outputSize() const {
    SDL_Point size{0, 0};
    SDL_GetRendererOutputSize(mRenderer, &size.x, &size.y);
    return size;
}

// The whole output is cleared to opaque black before the clip narrows to the picture, so the
// borders around it stay black while the frame is drawn.
void RendererPainter::begin(const SDL_Rect& picture) {
    SDL_RenderSetClipRect(mRenderer, nullptr);
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    SDL_RenderSetClipRect(mRenderer, &picture);
}

void RendererPainter::end() {
    SDL_RenderSetClipRect(mRenderer, nullptr);
    // Hands the queued commands to the backend but does not present the frame; that is left to the
    // caller.
    SDL_RenderFlush(mRenderer);
}

// The lambda uploads the sprite for the cache. An empty optional tells the cache that the upload
// failed, after the reason has been logged.
const RendererPainter::SpriteTexture* RendererPainter::texture(const SpriteLibrary& library,
                                                               std::string_view id,
                                                               const Sprite& sprite) {
    return mSprites.find(library, id, sprite, [&](const Sprite& from) {
        std::optional<SpriteTexture> made;
        TexturePointer texture =
            uploadRgba(mRenderer, from.mWidth, from.mHeight, from.mPixels.data());
        if (!texture) {
            mLog.error("drawing: sprite {} ({} x {}) has no texture: {}", id, from.mWidth,
                       from.mHeight, SDL_GetError());
            return made;
        }
        made = SpriteTexture{std::move(texture), from.isOpaque()};
        return made;
    });
}

// False means that no texture could be had. A blit that fails later, or an empty quad, still
// returns true.
bool RendererPainter::drawSprite(const SpriteLibrary& library, std::string_view id,
                                 const Sprite& sprite, const SDL_Rect* source,
                                 const ScreenQuad& quad, SDL_Color tint) {
    const SpriteTexture* made = texture(library, id, sprite);
    if (made == nullptr) {
        return false;
    }
    modulate(made->mTexture.get(), tint, made->mOpaque);
    copy(made->mTexture.get(), source, quad);
    return true;
}

void RendererPainter::copy(SDL_Texture* texture, const SDL_Rect* source, const ScreenQuad& quad) {
    const TurnedBox box = turnedBox(quad);
    if (box.isEmpty()) {
        return;
    }
    // The blit wants a top-left corner: a 40 x 20 box centred at (100, 50) starts at (80, 40). The
    // null centre passed to SDL_RenderCopyExF makes it turn about the middle of this rectangle.
    const SDL_FRect target{box.mCentre.x - box.mWidth * 0.5f, box.mCentre.y - box.mHeight * 0.5f,
                           box.mWidth, box.mHeight};
    const int result = std::fabs(box.mAngle) < kUprightDegrees
                           ? SDL_RenderCopyF(mRenderer, texture, source, &target)
                           : SDL_RenderCopyExF(mRenderer, texture, source, &target, box.mAngle,
                                               nullptr, SDL_FLIP_NONE);
    if (result != 0) {
        mLog.warn("drawing: copy failed: {}", SDL_GetError());
    }
}

void RendererPainter::fill(const ScreenQuad& quad, SDL_Color colour) {
    if (mWhite) {
        // The white texel counts as opaque, so a colour at alpha 255 overwrites and a lower alpha
        // blends.
        modulate(mWhite.get(), colour, true);
        copy(mWhite.get(), nullptr, quad);
    }
}

// A missing sprite, or one whose texture failed, falls back to the white texel and gives a plain
// tinted shape. Points are in the quad's unit coordinates, and the texture is always blended,
// since transparency may come from the vertices.
void RendererPainter::drawPolygons(const SpriteLibrary& library, std::string_view id,
                                   const Sprite* sprite, const ScreenQuad& quad, SDL_Color tint,
                                   const std::vector<std::vector<Vector2>>& polygons) {
    const SpriteTexture* made = sprite != nullptr ? texture(library, id, *sprite) : nullptr;
    SDL_Texture* texture = made != nullptr ? made->mTexture.get() : mWhite.get();
    if (texture == nullptr) {
        return;
    }
    mVertices.clear();
    mIndices.clear();
    for (const auto& polygon : polygons) {
        // Indices count across the shared vertex list, so each polygon's fan starts at its own
        // offset.
        const int first = static_cast<int>(mVertices.size());
        for (const Vector2 unit : polygon) {
            const Vector2 at = quad.at(unit);
            // Unit coordinates run upwards and texture coordinates downwards: the top left (-0.5,
            // 0.5) maps to (0, 0).
            mVertices.push_back(SDL_Vertex{{at.x, at.y}, tint, {unit.x + 0.5f, 0.5f - unit.y}});
        }
        // A polygon of five points yields the three triangles 0-1-2, 0-2-3 and 0-3-4, relative to
        // first; fewer than three points yield none. The fan is correct for convex polygons.
        for (int at = 1; at + 1 < static_cast<int>(polygon.size()); ++at) {
            mIndices.insert(mIndices.end(), {first, first + at, first + at + 1});
        }
    }
    // The vertex colours carry tint and opacity.
    modulate(texture, {255, 255, 255, 255}, false);
    if (SDL_RenderGeometry(mRenderer, texture, mVertices.data(),
                           static_cast<int>(mVertices.size()), mIndices.data(),
                           static_cast<int>(mIndices.size())) != 0) {
        mLog.warn("drawing: radial fill failed: {}", SDL_GetError());
    }
}

// The returned line borrows a texture owned by mTextTextures, so its handle is good only while
// that entry stays cached. Failures are not stored, so the same text is tried again on the next
// call.
TextLine RendererPainter::renderText(const std::string& text, int pixelSize, bool bold) {
    std::string key = TextRasterizer::key(text, pixelSize, bold);
    const TextTexture* found = mTextTextures.find(key);
    if (found == nullptr) {
        SurfacePointer surface = mText.render(text, pixelSize, bold);
        if (!surface) {
            return {};
        }
        TexturePointer texture(SDL_CreateTextureFromSurface(mRenderer, surface.get()));
        if (!texture) {
            mLog.warn("text: no texture for \"{}\": {}", text, SDL_GetError());
            return {};
        }
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
        found = &mTextTextures.insert(std::move(key),
                                      TextTexture{std::move(texture), surface->w, surface->h});
    }
    return {found->mTexture.get(), found->mWidth, found->mHeight};
}

void RendererPainter::drawText(const TextLine& line, const ScreenQuad& quad, SDL_Color tint) {
    // The handle must come from this painter's renderText, since it is cast back unchecked; an
    // empty line is skipped.
    auto* texture = static_cast<SDL_Texture*>(const_cast<void*>(line.mHandle));
    if (texture == nullptr) {
        return;
    }
    modulate(texture, tint, false);
    copy(texture, nullptr, quad);
}

} // namespace velmora::engine
