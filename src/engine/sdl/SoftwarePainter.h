// The painter on plain pixels: a 32-bit ARGB surface filled by the rasterizer, with no
// renderer, window or video driver. Screenshots, tests and the frame benchmark use it, and
// so does a window without a GPU (the finished picture is then shown as one texture).
// Draw calls are recorded during the frame; at its end the picture is cut into bands of
// rows and every band is filled on its own thread, each running all the calls in order.
#pragma once

#include "engine/sdl/LruCache.h"
#include "engine/sdl/Painter.h"
#include "engine/sdl/Rasterizer.h"
#include "engine/sdl/SpriteCache.h"
#include "engine/sdl/TextRasterizer.h"

#include <memory>

namespace velmora::engine {

class Log;

class SoftwarePainter : public Painter {
public:
    static constexpr std::size_t kTextCapacity = 768;

    // `surface` must hold SDL_PIXELFORMAT_ARGB8888 pixels and outlive its use here.
    // `threads` threads fill the picture (0: one per core, up to 8).
    SoftwarePainter(SDL_Surface* surface, Log& log, FontFiles fonts = {}, int threads = 0);
    ~SoftwarePainter() override;
    void setSurface(SDL_Surface* surface) { mSurface = surface; }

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

    std::size_t cachedTexts() const { return mTextImages.size(); }

private:
    struct Command {
        std::shared_ptr<const PixelImage> mImage; // null: a plain colour
        SDL_Rect mSource{};
        ScreenQuad mQuad;
        SDL_Color mColour{};
        int mPointCount = 0;
        Vector2 mPoints[8];
    };

    void record(std::shared_ptr<const PixelImage> image, const SDL_Rect& source,
                const ScreenQuad& quad, SDL_Color colour, const Vector2* points, int count);
    std::shared_ptr<const PixelImage> image(const SpriteLibrary& library, std::string_view id,
                            const Sprite& sprite);
    void drawImage(std::shared_ptr<const PixelImage> image, const SDL_Rect& source,
                   const ScreenQuad& quad, SDL_Color tint);

    SDL_Surface* mSurface;
    RasterTarget mTarget;
    TextRasterizer mText;
    // Shared with the frame's commands, so an image replaced or dropped from its cache
    // during a frame lives until the frame is drawn.
    SpriteCache<std::shared_ptr<const PixelImage>> mSprites;
    LruCache<std::shared_ptr<const PixelImage>> mTextImages{kTextCapacity};
    std::vector<Command> mCommands;
    std::unique_ptr<class BandWorkers> mWorkers;
};

// The four corners of a quad, in order around it.
void quadCorners(const ScreenQuad& quad, Vector2 (&corners)[4]);

} // namespace velmora::engine
