// A painter's own copies of the sprite library's pictures (textures, or pixels ready for
// blending), made on first use and made again when the library's entry changes.
#pragma once

#include "engine/StringHash.h"
#include "engine/SpriteLibrary.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora::engine {

template <typename Value> class SpriteCache {
public:
    // The copy of `sprite` (the library's entry for `id`), made by `make(sprite)` when
    // there is none of its current revision; null when `make` gave nothing.
    template <typename Make>
    const Value* find(const SpriteLibrary& library, std::string_view id, const Sprite& sprite,
                      Make&& make) {
        const std::uint64_t revision = library.revision(id);
        auto found = mEntries.find(id);
        if (found == mEntries.end()) {
            found = mEntries.emplace(std::string(id), Entry{}).first;
        }
        Entry& entry = found->second;
        if (entry.mRevision != revision) {
            entry.mValue = make(sprite);
            entry.mRevision = revision;
        }
        return entry.mValue ? &*entry.mValue : nullptr;
    }

    std::size_t size() const { return mEntries.size(); }

private:
    struct Entry {
        std::optional<Value> mValue;
        std::uint64_t mRevision = 0;
    };
    std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> mEntries;
};

} // namespace velmora::engine
