/*
 * Writes each profile's JSON once at construction, then answers by picking indices and joining the
 * stored texts. Entries stay in id order, which the search for the requester depends on. An answer
 * changes nothing but the caller's generator, so threads can ask at the same time if each brings
 * its own.
 */
#include "profilesvc/ProfileCatalogue.h"

#include "profilesvc/Addresses.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace velmora::profilesvc {

ProfileCatalogue::ProfileCatalogue(const std::vector<ProfileRecord>& profiles, const std::string& avatarBase) {
    mEntries.reserve(profiles.size());
    std::vector<ProfileRecord> byId = profiles;
    std::sort(byId.begin(), byId.end(), [](const ProfileRecord& a, const ProfileRecord& b) { return a.mId < b.mId; });
    for (const ProfileRecord& profile : byId) {
        std::string avatarUrl = profile.mAvatar;
        // A stored picture name such as "avatar3" becomes the base address plus "avatar3.png";
        // other text is kept.
        if (isPictureName(avatarUrl)) {
            avatarUrl = avatarBase + avatarUrl + ".png";
        }
        const nlohmann::json object{{"name", profile.mName}, {"avatarUrl", avatarUrl}, {"score", profile.mScore}};
        // With the replace handler, a name that is not valid UTF-8 gets replacement characters
        // instead of making dump() throw.
        mEntries.push_back({profile.mId, object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
    }
}

std::string ProfileCatalogue::randomAnswer(std::size_t count, std::int64_t requesterId,
                                           std::mt19937_64& random) const {
    // Indices of the picks; a few draws with rejection, since count is far below the size.
    std::vector<std::size_t> picks;
    // Entries are in id order and ids are unique, so the requester is found by halving.
    const auto requester = std::lower_bound(mEntries.begin(), mEntries.end(), requesterId,
                                            [](const Entry& entry, std::int64_t id) { return entry.mId < id; });
    const bool requesterListed = requester != mEntries.end() && requester->mId == requesterId;
    const std::size_t eligible = mEntries.size() - (requesterListed ? 1 : 0);
    // Without this limit the drawing loop below could never finish when more profiles are asked
    // for than exist.
    count = std::min(count, eligible);
    if (count == 0) {
        // Nobody else to hand out: an empty list.
    } else if (count * 2 > eligible) {
        // Chosen when over half of the eligible profiles are wanted: with 10 eligible, 6 are
        // shuffled and cut, while 5 are drawn one by one.
        for (std::size_t index = 0; index < mEntries.size(); ++index) {
            if (mEntries[index].mId != requesterId) {
                picks.push_back(index);
            }
        }
        std::shuffle(picks.begin(), picks.end(), random);
        picks.resize(count);
    } else {
        // The size is at least 1 here, since a count of 0 was dealt with above, so size - 1 cannot
        // wrap. Fewer than half of the indices are ever taken or barred, so a draw is more likely
        // kept than rejected.
        std::uniform_int_distribution<std::size_t> draw(0, mEntries.size() - 1);
        while (picks.size() < count) {
            const std::size_t index = draw(random);
            if (mEntries[index].mId != requesterId && std::find(picks.begin(), picks.end(), index) == picks.end()) {
                picks.push_back(index);
            }
        }
    }
    std::string answer = R"({"Profiles":{"player":[)";
    for (std::size_t at = 0; at < picks.size(); ++at) {
        if (at > 0) {
            answer += ',';
        }
        answer += mEntries[picks[at]].mJson;
    }
    answer += "]}}";
    return answer;
}

} // namespace velmora::profilesvc
