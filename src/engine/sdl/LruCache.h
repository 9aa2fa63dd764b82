// A bounded map from text keys to values: a lookup makes an entry the most recently used,
// and inserting into a full cache drops the least recently used one.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace velmora::engine {

template <typename Value> class LruCache {
public:
    explicit LruCache(std::size_t capacity) : mCapacity(capacity > 0 ? capacity : 1) {}

    Value* find(const std::string& key) {
        const auto found = mIndex.find(key);
        if (found == mIndex.end()) {
            return nullptr;
        }
        mEntries.splice(mEntries.begin(), mEntries, found->second);
        return &found->second->second;
    }

    Value& insert(std::string key, Value value) {
        if (const auto found = mIndex.find(key); found != mIndex.end()) {
            mEntries.erase(found->second);
            mIndex.erase(found);
        }
        if (mEntries.size() >= mCapacity) {
            mIndex.erase(mEntries.back().first);
            mEntries.pop_back();
        }
        mEntries.emplace_front(key, std::move(value));
        mIndex.emplace(std::move(key), mEntries.begin());
        return mEntries.front().second;
    }

    std::size_t size() const { return mEntries.size(); }
    std::size_t capacity() const { return mCapacity; }

private:
    using Entry = std::pair<std::string, Value>;
    std::size_t mCapacity;
    std::list<Entry> mEntries; // most recently used first
    std::unordered_map<std::string, typename std::list<Entry>::iterator> mIndex;
};

} // namespace velmora::engine
