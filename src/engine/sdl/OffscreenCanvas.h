// A picture in memory drawn by the software painter (or, for comparison, by SDL's own
// software renderer through the renderer painter): no window, no display and no video
// driver needed, so tests, screenshots and benchmarks run on any machine.
#pragma once

#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/TextRasterizer.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace velmora::engine {

class App;
class Log;
class SceneTree;
class SpriteLibrary;

struct Pixel {
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    Uint8 a = 0;
    friend bool operator==(Pixel, Pixel) = default;
};

enum class PainterKind { Software, Renderer };

class OffscreenCanvas {
public:
    // Null (with the reason in `error`) when the surface or renderer cannot be made.
    static std::unique_ptr<OffscreenCanvas> create(int width, int height, Log& log,
                                                   std::string* error = nullptr,
                                                   PainterKind kind = PainterKind::Software,
                                                   FontFiles fonts = {});

    void draw(const SceneTree& scene, const SpriteLibrary& sprites);

    int width() const { return mSurface->w; }
    int height() const { return mSurface->h; }
    SDL_Surface* surface() const { return mSurface.get(); }
    SdlRenderer& drawing() { return *mDrawing; }

    // The pixel at window coordinates (origin top left); transparent black outside.
    Pixel pixel(int x, int y) const;
    // The pixel where a reference point lands.
    Pixel pixelAt(Vector2 reference) const;

    std::optional<std::string> savePng(const std::filesystem::path& file) const;

private:
    OffscreenCanvas() = default;

    SurfacePointer mSurface;
    RendererPointer mRenderer; // for PainterKind::Renderer
    std::unique_ptr<Painter> mPainter;
    std::unique_ptr<SdlRenderer> mDrawing;
};

// Writes a surface as a PNG; a message on failure. Creates missing parent folders.
std::optional<std::string> savePng(SDL_Surface* surface, const std::filesystem::path& file);

// Reads a PNG (or any picture SDL_image knows) into a surface of 32-bit ARGB pixels; null
// with the reason when it cannot.
SurfacePointer loadPicture(const std::filesystem::path& file, std::string* error = nullptr);

// Decodes downloaded picture bytes into a sprite (RGBA), for avatars and the like.
std::optional<Sprite> decodePicture(const std::string& bytes, std::string* error = nullptr);

// Draws the app's current scene with its sprite library into a PNG of the given size (the
// backend's screen size unless given) through the software renderer; a message on failure.
std::optional<std::string> saveScreenshot(App& app, const std::filesystem::path& file);
std::optional<std::string> saveScreenshot(App& app, const std::filesystem::path& file, int width, int height);

} // namespace velmora::engine
