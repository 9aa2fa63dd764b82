// The painter on an SDL renderer, for a window with a GPU: sprites and text become
// textures, quads become blits turned about their centres, radial fills become
// triangle fans.
#pragma once

#include "engine/sdl/LruCache.h"
#include "engine/sdl/Painter.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SpriteCache.h"
#include "engine/sdl/TextRasterizer.h"

#include <vector>

namespace velmora::engine {

class Log;

// Owns its textures but only borrows the renderer and the log. The renderer must outlive the
// painter, because the textures belong to it.
class RendererPainter : public Painter {
public:
    // Counts cached text lines, where one text at another size or weight is a line of its own.
    static constexpr std::size_t kTextCapacity = 768;

    RendererPainter(SDL_Renderer* renderer, Log& log, FontFiles fonts = {});

    SDL_Point outputSize() const override;
    void begin(const SDL_Rect& picture) override;
    void end() override;
    bool drawSprite(const SpriteLibrary& library, std::string_view id, const Sprite& sprite,
                    const SDL_Rect* source, const ScreenQuad& quad, SDL_Color tint) override;
    void fill(const ScreenQuad& quad, SDL_Color colour) override;
    void drawPolygons(const SpriteLibrary& library, std::string_view id, const Sprite* sprite,
                      const ScreenQuad& quad, SDL_Color tint,
                      const std::vector<std::vector<Vector2>>& polygons) override;
    TextLine renderText(const std::string& text, int pixelSize, bool bold) override;
    void drawText(const TextLine& line, const ScreenQuad& quad, SDL_Color tint) override;

private:
    // mOpaque is kept beside the texture so that drawing can turn blending off without looking at
    // the sprite's pixels again.
    struct SpriteTexture {
        TexturePointer mTexture;
        bool mOpaque = false;
    };
    // The size is that of the rendered surface in pixels, handed out with the texture in a
    // TextLine.
    struct TextTexture {
        TexturePointer mTexture;
        int mWidth = 0;
        int mHeight = 0;
    };

    const SpriteTexture* texture(const SpriteLibrary& library, std::string_view id,
                                 const Sprite& sprite);
    void copy(SDL_Texture* texture, const SDL_Rect* source, const ScreenQuad& quad);

    SDL_Renderer* mRenderer;
    Log& mLog;
    TextRasterizer mText;
    SpriteCache<SpriteTexture> mSprites;
    LruCache<TextTexture> mTextTextures{kTextCapacity};
    // One white texel, multiplied by a colour to paint solid areas; empty if its upload failed.
    TexturePointer mWhite;
    std::vector<SDL_Vertex> mVertices; // reused by polygons
    // Three entries per triangle, pointing into mVertices; both lists are cleared and refilled
    // together in drawPolygons.
    std::vector<int> mIndices;
};

} // namespace velmora::engine
