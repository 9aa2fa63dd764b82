// Pixels of saved screenshots and of sprites.
#include "PictureCheck.h"

#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/sdl/Letterbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace velmora::testing {

// A file that cannot be loaded gives nullopt, with the reason left to the loader to put in error.
// The canvas is kept with the picture, since later samples are asked for in its coordinates.
std::optional<Screenshot> Screenshot::load(const std::filesystem::path& file, std::string* error,
                                           engine::Vector2 canvas) {
    engine::SurfacePointer loaded = engine::loadPicture(file, error);
    if (!loaded) {
        return std::nullopt;
    }
    Screenshot shot;
    // Copies of a Screenshot share one surface, which SDL_FreeSurface releases when the last copy
    // goes.
    shot.mSurface = std::shared_ptr<SDL_Surface>(loaded.release(), SDL_FreeSurface);
    shot.mCanvas = canvas;
    return shot;
}

// Uses the engine's own letterbox fit, so the same canvas point can be asked of a picture of any
// size.
engine::Vector2 Screenshot::toWindow(engine::Vector2 reference) const {
    return engine::Letterbox::fit(width(), height(), mCanvas).toWindow(reference);
}

// Coordinates outside the picture are moved to its nearest edge pixel, so a sample there never
// reads beyond the surface.
Pixel Screenshot::pixel(int x, int y) const {
    x = std::clamp(x, 0, width() - 1);
    y = std::clamp(y, 0, height() - 1);
    // Rows are pitch bytes apart, which can be more than width times 4.
    const auto* row = static_cast<const std::uint8_t*>(mSurface->pixels) + y * mSurface->pitch;
    Uint32 value = 0;
    // Copying bytes avoids an unaligned read. It takes four bytes a pixel, so the surface must
    // have a 32-bit format; SDL_GetRGBA then sorts out the channel order.
    std::copy(row + x * 4, row + x * 4 + 4, reinterpret_cast<std::uint8_t*>(&value));
    Pixel result;
    SDL_GetRGBA(value, mSurface->format, &result.r, &result.g, &result.b, &result.a);
    return result;
}

namespace {

// Does nothing unless the variable is set and not empty. Errors are dropped, so a folder that
// cannot be written does not fail a test.
void keep(const std::filesystem::path& file) {
    if (const char* folder = std::getenv("VELMORA_KEEP_SCREENSHOTS"); folder != nullptr && *folder != '\0') {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        std::filesystem::copy_file(file, std::filesystem::path(folder) / file.filename(),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
}

} // namespace

Screenshot readScreenshot(const std::filesystem::path& file, int width, int height, engine::Vector2 canvas) {
    std::string error;
    std::optional<Screenshot> shot = Screenshot::load(file, &error, canvas);
    EXPECT_TRUE(shot) << error;
    if (!shot) {
        // Without a picture there is nothing to return, so the test ends here; a wrong size below
        // is only recorded and the picture is still kept and returned.
        throw std::runtime_error("no screenshot " + file.string());
    }
    EXPECT_EQ(shot->width(), width);
    EXPECT_EQ(shot->height(), height);
    keep(file);
    return *shot;
}

Screenshot takeScreenshot(engine::App& app, const std::filesystem::path& file) {
    const std::optional<std::string> problem = engine::saveScreenshot(app, file);
    // gtest evaluates the streamed message only on failure, so the optional is dereferenced only
    // when it holds a problem.
    EXPECT_FALSE(problem) << *problem;
    return readScreenshot(file);
}

// Takes the position as the centre, with y growing upwards, and ignores rotation. The absolute
// scale keeps a mirrored object's edges in order: size 100 by 40 at (10, 20) with scale (-2, 1)
// gives left -90, right 110, bottom 0, top 40.
Rectangle rectangleOf(const engine::SceneObject& object) {
    const engine::Vector3 at = object.position();
    const engine::Vector3 scale = object.lossyScale();
    const float halfWidth = object.size().x * std::abs(scale.x) / 2.0f;
    const float halfHeight = object.size().y * std::abs(scale.y) / 2.0f;
    return {at.x - halfWidth, at.y - halfHeight, at.x + halfWidth, at.y + halfHeight};
}

std::ostream& operator<<(std::ostream& out, const Rectangle& box) {
    return out << "[" << box.left << ", " << box.right << "] x [" << box.bottom << ", " << box.top << "]";
}

// An object without an Image and an Image whose sprite the library does not know both end in the
// exception.
const engine::Sprite& spriteOf(engine::App& app, const engine::SceneObject& object) {
    const auto* image = object.getComponent<engine::Image>();
    const engine::Sprite* sprite =
        image != nullptr ? app.context<engine::SpriteLibrary>().find(image->mSprite) : nullptr;
    if (sprite == nullptr) {
        throw std::runtime_error("no sprite for " + object.name());
    }
    return *sprite;
}

int Screenshot::width() const {
    return mSurface->w;
}

int Screenshot::height() const {
    return mSurface->h;
}

Pixel Screenshot::at(engine::Vector2 reference) const {
    const engine::Vector2 window = toWindow(reference);
    return pixel(static_cast<int>(window.x), static_cast<int>(window.y));
}

// Averages a square of canvas points one unit apart, both edges included: half 3 gives 7 by 7, or
// 49. The steps are canvas units, not window pixels, and half must not be negative, or there would
// be nothing to divide by.
Pixel Screenshot::average(engine::Vector2 reference, float half) const {
    int sums[4] = {};
    int count = 0;
    for (float dy = -half; dy <= half; dy += 1.0f) {
        for (float dx = -half; dx <= half; dx += 1.0f) {
            const Pixel pixel = at({reference.x + dx, reference.y + dy});
            sums[0] += pixel.r;
            sums[1] += pixel.g;
            sums[2] += pixel.b;
            sums[3] += pixel.a;
            ++count;
        }
    }
    return Pixel{static_cast<Uint8>(sums[0] / count), static_cast<Uint8>(sums[1] / count),
                 static_cast<Uint8>(sums[2] / count), static_cast<Uint8>(sums[3] / count)};
}

// Here fx, fy and half are fractions of the sprite, and each step is one sprite pixel. On a 100 by
// 50 sprite, half 0.1 covers about 21 by 11 pixels; points past the border repeat the edge.
Pixel spriteAverage(const engine::Sprite& sprite, float fx, float fy, float half) {
    int sums[4] = {};
    int count = 0;
    const float stepX = 1.0f / static_cast<float>(sprite.mWidth);
    const float stepY = 1.0f / static_cast<float>(sprite.mHeight);
    for (float y = fy - half; y <= fy + half; y += stepY) {
        for (float x = fx - half; x <= fx + half; x += stepX) {
            const Pixel pixel = spritePixel(sprite, x, y);
            sums[0] += pixel.r;
            sums[1] += pixel.g;
            sums[2] += pixel.b;
            sums[3] += pixel.a;
            ++count;
        }
    }
    count = std::max(count, 1);
    return Pixel{static_cast<Uint8>(sums[0] / count), static_cast<Uint8>(sums[1] / count),
                 static_cast<Uint8>(sums[2] / count), static_cast<Uint8>(sums[3] / count)};
}

// Bright and nearly without colour: (250, 245, 215) passes with a spread of 35, (255, 255, 205)
// fails with 50.
bool isCardWhite(Pixel pixel) {
    const int low = std::min({pixel.r, pixel.g, pixel.b});
    const int high = std::max({pixel.r, pixel.g, pixel.b});
    return low >= 200 && high - low <= 40;
}

// Each channel is compared by itself and alpha is left out. With tolerance 14, 100 against 114 is
// near and 100 against 115 is not.
bool isNear(Pixel pixel, Pixel expected, int tolerance) {
    return std::abs(pixel.r - expected.r) <= tolerance && std::abs(pixel.g - expected.g) <= tolerance &&
           std::abs(pixel.b - expected.b) <= tolerance;
}

Pixel spritePixel(const engine::Sprite& sprite, float fx, float fy, engine::Color tint) {
    // The clamp matters at fx = 1, which would otherwise land one pixel past the row's end.
    const int x = std::clamp(static_cast<int>(fx * static_cast<float>(sprite.mWidth)), 0, sprite.mWidth - 1);
    const int y = std::clamp(static_cast<int>(fy * static_cast<float>(sprite.mHeight)), 0, sprite.mHeight - 1);
    // Pixels lie row by row, four bytes each: in a sprite 10 wide, x = 3, y = 2 starts at byte 92.
    const std::size_t index = (static_cast<std::size_t>(y) * static_cast<std::size_t>(sprite.mWidth) +
                               static_cast<std::size_t>(x)) * 4;
    const auto tinted = [](std::uint8_t channel, std::uint8_t by) {
        // A tint of 255 leaves a channel as it is; 128 turns 200 into 100.
        return static_cast<Uint8>(channel * by / 255);
    };
    return Pixel{tinted(sprite.mPixels[index], tint.r), tinted(sprite.mPixels[index + 1], tint.g),
                 tinted(sprite.mPixels[index + 2], tint.b), tinted(sprite.mPixels[index + 3], tint.a)};
}

// Blends by the top pixel's alpha and treats the bottom as opaque, so the result is opaque too. A
// channel of 255 at alpha 51 over 100 gives (13005 + 20400) / 255 = 131.
Pixel over(Pixel top, Pixel bottom) {
    const auto mix = [&](Uint8 upper, Uint8 lower) {
        return static_cast<Uint8>((upper * top.a + lower * (255 - top.a)) / 255);
    };
    return Pixel{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255};
}

} // namespace velmora::testing
