/*
 * Turns each draw call into a command whose points are already in output pixels, and touches no
 * pixel of the picture until end(). begin() has to come first, because it empties the command list
 * and takes the surface's pixels, size and clip into mTarget. drawSprite(), fill(), drawPolygons()
 * and drawText() then all finish in record(), and end() replays the list into the bands. Sprites
 * and texts come from two separate caches, but both reach the commands as shared pointers to
 * pixels.
 */
#include "engine/sdl/SoftwarePainter.h"

#include "engine/sdl/BandWorkers.h"

#include <algorithm>

namespace velmora::engine {

namespace {
// The most rows a band can have; end() rounds the number of bands up, so the real height is often
// a little less.
constexpr int kBandRows = 32;
} // namespace

// A quad spans -0.5 to 0.5 on both axes before at() places it. Neighbouring corners must follow
// each other here, or the polygon's edges would cross.
void quadCorners(const ScreenQuad& quad, Vector2 (&corners)[4]) {
    corners[0] = quad.at({-0.5f, 0.5f});
    corners[1] = quad.at({0.5f, 0.5f});
    corners[2] = quad.at({0.5f, -0.5f});
    corners[3] = quad.at({-0.5f, -0.5f});
}

SoftwarePainter::SoftwarePainter(SDL_Surface* surface, Log& log, FontFiles fonts, int threads)
    : mSurface(surface), mText(log, std::move(fonts)),
      mWorkers(std::make_unique<BandWorkers>(threads > 0 ? threads
                                                         : BandWorkers::forThisMachine())) {}

SoftwarePainter::~SoftwarePainter() = default;

SDL_Point SoftwarePainter::outputSize() const {
    return mSurface != nullptr ? SDL_Point{mSurface->w, mSurface->h} : SDL_Point{0, 0};
}

// A surface given to setSurface() takes effect here, not in the middle of a frame. Without one the
// target is emptied, which makes end() skip the drawing.
void SoftwarePainter::begin(const SDL_Rect& picture) {
    mCommands.clear();
    if (mSurface == nullptr) {
        mTarget = {};
        return;
    }
    mTarget.mPixels = static_cast<std::uint32_t*>(mSurface->pixels);
    mTarget.mWidth = mSurface->w;
    mTarget.mHeight = mSurface->h;
    // SDL gives the pitch in bytes and the target steps in 32-bit pixels: 5120 bytes are 1280
    // pixels. The width would not do, since rows may be padded.
    mTarget.mPitch = mSurface->pitch / 4;
    // The clear is not limited to `picture`, so the bars around a letterboxed picture turn black
    // too.
    SDL_FillRect(mSurface, nullptr, SDL_MapRGBA(mSurface->format, 0, 0, 0, 255));
    const SDL_Rect whole{0, 0, mSurface->w, mSurface->h};
    // A picture wholly outside the surface gets an empty clip, and the height test in end() then
    // draws nothing.
    if (SDL_IntersectRect(&picture, &whole, &mTarget.mClip) == SDL_FALSE) {
        mTarget.mClip = {};
    }
}

void SoftwarePainter::end() {
    if (mTarget.mPixels != nullptr && !mCommands.empty() && mTarget.mClip.h > 0) {
        const SDL_Rect clip = mTarget.mClip;
        // Bands of about 32 rows: a band of a full-width picture stays in a core's cache
        // while every call of the frame is drawn into it.
        const int bands = std::max(1, std::min(clip.h, (clip.h + kBandRows - 1) / kBandRows));
        // A clip of 100 rows gives (100 + 31) / 32 = 4 bands, starting at rows 0, 25, 50 and 75 of
        // the clip.
        mWorkers->run(bands, [&](int band) {
            // Each band works on its own copy of the target with a narrower clip. The bands share
            // the pixels but no row, so their threads need no lock for writing.
            RasterTarget part = mTarget;
            // Multiplying before dividing makes the end of one band exactly the start of the next,
            // and the last one ends at the clip's bottom, so rounding leaves no gap or overlap.
            const int first = clip.y + clip.h * band / bands;
            const int end = clip.y + clip.h * (band + 1) / bands;
            part.mClip = {clip.x, first, clip.w, end - first};
            for (const Command& command : mCommands) {
                if (command.mImage) {
                    fillPolygonTextured(part, command.mPoints, command.mPointCount,
                                        *command.mImage, command.mSource, command.mQuad,
                                        command.mColour);
                } else {
                    fillPolygon(part, command.mPoints, command.mPointCount, command.mColour);
                }
            }
        });
    }
    // Runs even when nothing was drawn, and releases the commands' hold on their images.
    mCommands.clear();
}

// The points are copied because callers pass arrays from their own stack, which are gone by the
// time end() reads the command.
void SoftwarePainter::record(std::shared_ptr<const PixelImage> image, const SDL_Rect& source,
                             const ScreenQuad& quad, SDL_Color colour, const Vector2* points,
                             int count) {
    Command& command = mCommands.emplace_back();
    command.mImage = std::move(image);
    command.mSource = source;
    command.mQuad = quad;
    command.mColour = colour;
    // A command has room for eight points; further ones are dropped.
    command.mPointCount = std::min(count, 8);
    std::copy(points, points + command.mPointCount, command.mPoints);
}

std::shared_ptr<const PixelImage> SoftwarePainter::image(const SpriteLibrary& library,
                                                         std::string_view id,
                                                         const Sprite& sprite) {
    // The cache converts the sprite only when its stored revision differs from the library's. A
    // new entry starts at revision 0, so an id whose revision is 0 is never converted and gives
    // null.
    const auto* found = mSprites.find(library, id, sprite, [](const Sprite& from) {
        return std::optional<std::shared_ptr<const PixelImage>>(
            std::make_shared<const PixelImage>(PixelImage::fromSprite(from)));
    });
    return found != nullptr ? *found : nullptr;
}

void SoftwarePainter::drawImage(std::shared_ptr<const PixelImage> image, const SDL_Rect& source,
                                const ScreenQuad& quad, SDL_Color tint) {
    Vector2 corners[4];
    quadCorners(quad, corners);
    record(std::move(image), source, quad, tint, corners, 4);
}

// A null `source` means the whole picture. False tells the caller that there was no picture and
// nothing was recorded.
bool SoftwarePainter::drawSprite(const SpriteLibrary& library, std::string_view id,
                                 const Sprite& sprite, const SDL_Rect* source,
                                 const ScreenQuad& quad, SDL_Color tint) {
    std::shared_ptr<const PixelImage> made = image(library, id, sprite);
    if (!made) {
        return false;
    }
    // The size is read before `made` is moved into the call, which leaves it empty.
    const SDL_Rect whole{0, 0, made->mWidth, made->mHeight};
    drawImage(std::move(made), source != nullptr ? *source : whole, quad, tint);
    return true;
}

void SoftwarePainter::fill(const ScreenQuad& quad, SDL_Color colour) {
    Vector2 corners[4];
    quadCorners(quad, corners);
    record(nullptr, {}, quad, colour, corners, 4);
}

// The polygons are given in the quad's own space, from -0.5 to 0.5. Every command gets the same
// quad and the full source, so the polygons show parts of one picture rather than a copy each.
// With no sprite, or no picture for it, they are filled with the plain tint.
void SoftwarePainter::drawPolygons(const SpriteLibrary& library, std::string_view id,
                                   const Sprite* sprite, const ScreenQuad& quad, SDL_Color tint,
                                   const std::vector<std::vector<Vector2>>& polygons) {
    std::shared_ptr<const PixelImage> made =
        sprite != nullptr ? image(library, id, *sprite) : nullptr;
    const SDL_Rect whole = made ? SDL_Rect{0, 0, made->mWidth, made->mHeight} : SDL_Rect{};
    for (const auto& polygon : polygons) {
        Vector2 points[8];
        const int count = static_cast<int>(std::min<std::size_t>(polygon.size(), 8));
        for (int at = 0; at < count; ++at) {
            points[at] = quad.at(polygon[static_cast<std::size_t>(at)]);
        }
        record(made, whole, quad, tint, points, count);
    }
}

// The returned handle points at the shared pointer inside mTextImages, so it is good only while
// that entry stays in the cache. A text that fails to render is not stored and is tried again on
// the next call.
TextLine SoftwarePainter::renderText(const std::string& text, int pixelSize, bool bold) {
    std::string key = TextRasterizer::key(text, pixelSize, bold);
    const std::shared_ptr<const PixelImage>* found = mTextImages.find(key);
    if (found == nullptr) {
        SurfacePointer surface = mText.render(text, pixelSize, bold);
        if (!surface) {
            return {};
        }
        found = &mTextImages.insert(
            std::move(key), std::make_shared<const PixelImage>(PixelImage::fromSurface(*surface)));
    }
    return {found, (*found)->mWidth, (*found)->mHeight};
}

// The handle must come from this painter's renderText(), since the cast relies on its type. The
// command takes its own share of the image, so the cache entry is no longer needed after this
// call.
void SoftwarePainter::drawText(const TextLine& line, const ScreenQuad& quad, SDL_Color tint) {
    const auto* found = static_cast<const std::shared_ptr<const PixelImage>*>(line.mHandle);
    if (found != nullptr && *found) {
        drawImage(*found, SDL_Rect{0, 0, (*found)->mWidth, (*found)->mHeight}, quad, tint);
    }
}

} // namespace velmora::engine
