// The profiles being served, held in memory (the store is read-only while serving), each
// with its answer object already written as JSON, so an answer is a few random picks and
// a concatenation.
#pragma once

#include "profilesvc/ProfileStore.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace velmora::profilesvc {

class ProfileCatalogue {
public:
    // `avatarBase` is the absolute address under which the store's pictures are served
    // ("http://host:port/avatars/"); outside addresses are handed out as they are.
    ProfileCatalogue(const std::vector<ProfileRecord>& profiles, const std::string& avatarBase);

    std::size_t size() const { return mEntries.size(); }

    // Up to `count` distinct random profiles, never the one whose id is `requesterId`, as
    // {"Profiles":{"player":[...]}}.
    std::string randomAnswer(std::size_t count, std::int64_t requesterId, std::mt19937_64& random) const;

private:
    struct Entry {
        std::int64_t mId = 0;
        std::string mJson;
    };
    std::vector<Entry> mEntries;
};

} // namespace velmora::profilesvc
