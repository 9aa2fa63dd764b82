/*
 * Builds a surface, a painter that writes to it and a scene drawer on top of that painter, then
 * reads the pixels back or writes them out as a PNG. The free functions cover the other direction,
 * turning picture files or bytes into surfaces and sprites. Screenshots join the two halves: they
 * make a canvas for one drawing, save it and drop it. Failures come back as messages or through an
 * optional error string instead of exceptions.
 */
#include "engine/sdl/OffscreenCanvas.h"

#include "engine/App.h"
#include "engine/SpriteLibrary.h"
#include "engine/sdl/RendererPainter.h"
#include "engine/sdl/SoftwarePainter.h"

#include <SDL_image.h>

#include <cmath>
#include <system_error>

namespace velmora::engine {

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::create(int width, int height, Log& log,
                                                         std::string* error, PainterKind kind,
                                                         FontFiles fonts) {
    const auto fail = [&](std::string reason) {
        if (error != nullptr) {
            *error = std::move(reason);
        }
        return nullptr;
    };
    // Bounds both sides before anything is allocated; at 4 bytes a pixel, 16384 x 16384 already
    // takes 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        return fail("a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                    " cannot be drawn");
    }
    // The constructor is private, which std::make_unique cannot reach, so the object is created
    // with new here.
    std::unique_ptr<OffscreenCanvas> canvas(new OffscreenCanvas());
    canvas->mSurface.reset(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!canvas->mSurface) {
        return fail(std::string("no surface: ") + SDL_GetError());
    }
    if (kind == PainterKind::Renderer) {
        // SDL's renderer draws into the surface's own pixels, so both painter kinds leave their
        // result in mSurface and reading or saving need not know which one was used.
        canvas->mRenderer.reset(SDL_CreateSoftwareRenderer(canvas->mSurface.get()));
        if (!canvas->mRenderer) {
            return fail(std::string("no software renderer: ") + SDL_GetError());
        }
        canvas->mPainter =
            std::make_unique<RendererPainter>(canvas->mRenderer.get(), log, std::move(fonts));
    } else {
        canvas->mPainter =
            std::make_unique<SoftwarePainter>(canvas->mSurface.get(), log, std::move(fonts));
    }
    // Made last because it draws through the painter, which in turn needs the surface or renderer.
    canvas->mDrawing = std::make_unique<SdlRenderer>(*canvas->mPainter);
    return canvas;
}

void OffscreenCanvas::draw(const SceneTree& scene, const SpriteLibrary& sprites) {
    mDrawing->draw(scene, sprites);
}

Pixel OffscreenCanvas::pixel(int x, int y) const {
    SDL_Surface* surface = mSurface.get();
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
        return {};
    }
    // Rows are stepped by pitch, in bytes, since SDL may pad a row beyond width * 4.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    const Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    Pixel pixel;
    // Unpacks through the surface's format, so the channel order of ARGB8888 stays out of the
    // result.
    SDL_GetRGBA(value, surface->format, &pixel.r, &pixel.g, &pixel.b, &pixel.a);
    return pixel;
}

Pixel OffscreenCanvas::pixelAt(Vector2 reference) const {
    // Where the last frame drew that point.
    const Letterbox box = Letterbox::fit(width(), height(), mDrawing->letterbox().mReference);
    // The box is fitted anew from the canvas size and the drawer's current reference size, so a
    // canvas scaler's change of shape is followed.
    const Vector2 at = box.toWindow(reference);
    // Floor rather than a plain cast: -0.5 would be cut to 0 and read an edge pixel, while floor
    // gives -1, which counts as outside.
    return pixel(static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)));
}

std::optional<std::string> OffscreenCanvas::savePng(const std::filesystem::path& file) const {
    return engine::savePng(mSurface.get(), file);
}

std::optional<std::string> savePng(SDL_Surface* surface, const std::filesystem::path& file) {
    if (surface == nullptr) {
        return "no picture to save";
    }
    // A folder that cannot be created is not reported here; the write below then fails and its
    // message is returned.
    std::error_code ignored;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    if (IMG_SavePNG(surface, file.c_str()) != 0) {
        return "cannot write " + file.string() + ": " + IMG_GetError();
    }
    return std::nullopt;
}

namespace {

// Takes ownership of the loaded surface and frees it on return once a converted copy exists. A
// null input means the load failed, so SDL_image's error is passed on.
SurfacePointer toArgb(SurfacePointer loaded, std::string* error) {
    if (!loaded) {
        if (error != nullptr) {
            *error = IMG_GetError();
        }
        return loaded;
    }
    SurfacePointer converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted && error != nullptr) {
        *error = SDL_GetError();
    }
    return converted;
}

} // namespace

SurfacePointer loadPicture(const std::filesystem::path& file, std::string* error) {
    return toArgb(SurfacePointer(IMG_Load(file.c_str())), error);
}

std::optional<Sprite> decodePicture(const std::string& bytes, std::string* error) {
    if (bytes.empty()) {
        if (error != nullptr) {
            *error = "no picture bytes";
        }
        return std::nullopt;
    }
    // The stream reads straight from the string without copying, so the bytes must outlive the
    // decoding below.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 has SDL_image close the stream, whether or not the picture could be decoded.
    SurfacePointer loaded(IMG_Load_RW(stream, 1));
    // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which is what lets
    // rows be copied unchanged below.
    SurfacePointer surface(
        loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
    if (!surface) {
        // If loading worked, it was the conversion that failed, and that error comes from SDL.
        if (error != nullptr) {
            *error = loaded ? SDL_GetError() : IMG_GetError();
        }
        return std::nullopt;
    }
    Sprite sprite;
    sprite.mWidth = surface->w;
    sprite.mHeight = surface->h;
    sprite.mPixels.resize(static_cast<std::size_t>(surface->w) *
                          static_cast<std::size_t>(surface->h) * 4);
    // Copied row by row to drop any padding: a picture 3 pixels wide gives 12 bytes a row in the
    // sprite, whatever the surface's pitch.
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        std::copy(row, row + surface->w * 4,
                  sprite.mPixels.begin() + static_cast<std::ptrdiff_t>(y) * surface->w * 4);
    }
    return sprite;
}

std::optional<std::string> saveScreenshot(App& app, const std::filesystem::path& file) {
    const Vector2 screen = app.backend().screenSize();
    // Rounded to the nearest pixel, so a size held as 1919.9996 gives 1920 and not 1919.
    return saveScreenshot(app, file, static_cast<int>(std::lround(screen.x)), static_cast<int>(std::lround(screen.y)));
}

std::optional<std::string> saveScreenshot(App& app, const std::filesystem::path& file, int width,
                                          int height) {
    std::string error;
    auto canvas = OffscreenCanvas::create(width, height, app.log(), &error);
    if (!canvas) {
        return error;
    }
    // Draws the scene as it stands, without stepping the app, so taking a screenshot does not
    // advance the game.
    canvas->draw(app.scene(), app.context<SpriteLibrary>());
    return canvas->savePng(file);
}

} // namespace velmora::engine
