// Values by string id with a revision per entry, the common part of the sprite and clip
// libraries: a backend that made a texture or a sound from an entry keeps the revision it
// used and remakes its copy when the entry was replaced.
#pragma once

#include "engine/StringHash.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace velmora::engine {

template <typename Value> class NamedStore {
public:
    void put(std::string id, Value value) {
        Entry& entry = mEntries[std::move(id)];
        entry.mValue = std::move(value);
        entry.mRevision = mNextRevision++;
    }

    bool remove(std::string_view id) {
        const auto found = mEntries.find(id);
        if (found == mEntries.end()) {
            return false;
        }
        mEntries.erase(found);
        return true;
    }

    const Value* find(std::string_view id) const {
        const auto found = mEntries.find(id);
        return found == mEntries.end() ? nullptr : &found->second.mValue;
    }

    std::size_t size() const { return mEntries.size(); }

    // Unique over the store's life for every put; 0 for an unknown id.
    std::uint64_t revision(std::string_view id) const {
        const auto found = mEntries.find(id);
        return found == mEntries.end() ? 0 : found->second.mRevision;
    }

private:
    struct Entry {
        Value mValue;
        std::uint64_t mRevision = 0;
    };
    std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> mEntries;
    std::uint64_t mNextRevision = 1;
};

} // namespace velmora::engine
