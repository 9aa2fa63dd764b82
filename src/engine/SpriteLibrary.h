// The pictures an app draws, by sprite id: RGBA pixels with an optional nine-slice border.
// Scenes register procedural art here (one library per app: app.context<SpriteLibrary>()),
// so the headless app carries the same pictures as the window one; a drawing backend turns
// them into textures when first drawn and notices replacements by their revision.
#pragma once

#include "engine/NamedStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::engine {

// Edges in pixels that keep their size when a sprite is stretched (corners stay as they
// are, edges stretch along one axis, the middle along both). All zero means plain
// stretching.
struct SliceBorder {
    int mLeft = 0;
    int mTop = 0;
    int mRight = 0;
    int mBottom = 0;

    bool isEmpty() const { return mLeft == 0 && mTop == 0 && mRight == 0 && mBottom == 0; }
    friend bool operator==(SliceBorder, SliceBorder) = default;
};

struct Sprite {
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::uint8_t> mPixels; // mWidth * mHeight * 4 bytes: R, G, B, A, rows top down
    SliceBorder mBorder;

    // A sprite of one colour, for tests and plain panels.
    static Sprite filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                         std::uint8_t a = 255);

    // Every pixel fully opaque (a backend may then draw it without blending).
    bool isOpaque() const;
};

class SpriteLibrary {
public:
    // Adds or replaces a sprite. Refuses (with the reason) a sprite whose pixel count does
    // not match its size, an empty size or id, or a border wider or taller than the sprite.
    std::optional<std::string> add(std::string id, Sprite sprite);
    bool remove(std::string_view id) { return mStore.remove(id); }

    const Sprite* find(std::string_view id) const { return mStore.find(id); }
    bool contains(std::string_view id) const { return find(id) != nullptr; }
    std::size_t size() const { return mStore.size(); }

    // Changes whenever the entry with this id is added, replaced or removed, so a copy
    // made from an older version can be told apart; 0 for an unknown id.
    std::uint64_t revision(std::string_view id) const { return mStore.revision(id); }

private:
    NamedStore<Sprite> mStore;
};

} // namespace velmora::engine
