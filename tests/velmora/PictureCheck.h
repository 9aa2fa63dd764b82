// Reading a saved screenshot back and asking what it shows at a point of the scene: the
// colour there, whether it is a card's white, and the colour a sprite should give there.
#pragma once

#include "engine/CanvasScaler.h"
#include "engine/App.h"
#include "engine/Color.h"
#include "engine/SpriteLibrary.h"
#include "engine/Vector.h"
#include "engine/sdl/OffscreenCanvas.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace velmora::testing {

using engine::Pixel;

class Screenshot {
public:
    // Null with the reason in `error` when the file is not a picture. `canvas` is the size
    // of the canvas the scene was drawn on (the reference size unless the scene fitted it).
    static std::optional<Screenshot> load(const std::filesystem::path& file, std::string* error,
                                          engine::Vector2 canvas = engine::kReferenceSize);

    int width() const;
    int height() const;
    // The pixel at window coordinates (origin top left), clamped to the picture.
    Pixel pixel(int x, int y) const;
    // Where a canvas point (origin at the centre, y up) lands in the picture.
    engine::Vector2 toWindow(engine::Vector2 reference) const;
    // The pixel where a canvas point lands.
    Pixel at(engine::Vector2 reference) const;
    // The mean colour of the square of `half` units around a reference point.
    Pixel average(engine::Vector2 reference, float half) const;

private:
    std::shared_ptr<SDL_Surface> mSurface;
    engine::Vector2 mCanvas = engine::kReferenceSize;
};

// Reads a screenshot the test saved (a picture of the given size, checked; the scene was
// drawn on `canvas`), keeping a copy in the folder VELMORA_KEEP_SCREENSHOTS names, if any;
// throws when there is none.
Screenshot readScreenshot(const std::filesystem::path& file, int width = 1920, int height = 1080,
                          engine::Vector2 canvas = engine::kReferenceSize);

// Saves the app's current frame (at the default 1920x1080) into `file` and reads it back as
// readScreenshot does; a frame that cannot be saved fails the test.
Screenshot takeScreenshot(engine::App& app, const std::filesystem::path& file);

// An object's rectangle on the canvas (origin at the centre, y up), its scale included.
struct Rectangle {
    float left, bottom, right, top;
    bool overlaps(const Rectangle& other) const {
        return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
    }
};
Rectangle rectangleOf(const engine::SceneObject& object);
std::ostream& operator<<(std::ostream& out, const Rectangle& box);

// The sprite of the object's image, from the app's sprite library; throws without one.
const engine::Sprite& spriteOf(engine::App& app, const engine::SceneObject& object);

// A card face's white: bright and without a strong hue (the felt is green, backs are blue).
bool isCardWhite(Pixel pixel);
// Each channel within `tolerance`.
bool isNear(Pixel pixel, Pixel expected, int tolerance);
// The sprite's pixel at the fraction (fx, fy) of its size (from the top left), tinted (the
// tint's alpha scales the pixel's).
Pixel spritePixel(const engine::Sprite& sprite, float fx, float fy, engine::Color tint = {});
// `top` drawn with its alpha over the opaque `bottom`.
Pixel over(Pixel top, Pixel bottom);
// The sprite's mean colour over the box of fractions [fx - half, fx + half] x [fy - half, fy + half].
Pixel spriteAverage(const engine::Sprite& sprite, float fx, float fy, float half);

} // namespace velmora::testing

namespace velmora::engine {
// For the tests' messages (found by argument lookup, so it lives beside Pixel).
inline std::ostream& operator<<(std::ostream& out, Pixel pixel) {
    return out << "(" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", " << int(pixel.a)
               << ")";
}
} // namespace velmora::engine
