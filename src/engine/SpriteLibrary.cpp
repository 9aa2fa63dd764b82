/*
 * Builds and checks RGBA pixel buffers, and lets a sprite into the store only once its id, size,
 * byte count and border agree. A refused sprite leaves the store as it was, so code that finds a
 * sprite there can index its pixels by width and height.
 */
#include "engine/SpriteLibrary.h"

namespace velmora::engine {

Sprite Sprite::filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                      std::uint8_t a) {
    Sprite sprite;
    sprite.mWidth = width;
    sprite.mHeight = height;
    // A size of zero or less is kept but gets no pixels, and add() then refuses the sprite.
    if (width > 0 && height > 0) {
        sprite.mPixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                              4);
        for (std::size_t at = 0; at < sprite.mPixels.size(); at += 4) {
            sprite.mPixels[at] = r;
            sprite.mPixels[at + 1] = g;
            sprite.mPixels[at + 2] = b;
            sprite.mPixels[at + 3] = a;
        }
    }
    return sprite;
}

bool Sprite::isOpaque() const {
    // Alpha is the fourth byte of each pixel, hence the start at 3. Without pixels the answer is
    // true.
    for (std::size_t at = 3; at < mPixels.size(); at += 4) {
        if (mPixels[at] != 255) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> SpriteLibrary::add(std::string id, Sprite sprite) {
    if (id.empty()) {
        return "a sprite needs an id";
    }
    if (sprite.mWidth <= 0 || sprite.mHeight <= 0) {
        return "sprite " + id + " has no size";
    }
    const auto expected = static_cast<std::size_t>(sprite.mWidth) *
                          static_cast<std::size_t>(sprite.mHeight) * 4;
    if (sprite.mPixels.size() != expected) {
        return "sprite " + id + " has " + std::to_string(sprite.mPixels.size()) +
               " bytes of pixels, its size needs " + std::to_string(expected);
    }
    const SliceBorder& border = sprite.mBorder;
    // Opposite edges may meet but not overlap: on a width of 6, left 3 and right 3 pass, 3 and 4
    // do not.
    if (border.mLeft < 0 || border.mTop < 0 || border.mRight < 0 || border.mBottom < 0 ||
        border.mLeft + border.mRight > sprite.mWidth ||
        border.mTop + border.mBottom > sprite.mHeight) {
        return "sprite " + id + " has a border that does not fit it";
    }
    mStore.put(std::move(id), std::move(sprite));
    return std::nullopt;
}

} // namespace velmora::engine
