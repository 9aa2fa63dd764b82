/*
 * Links the built-in names to their pictures and draws random identities for seats from that
 * table. The draws rely on random.range leaving out its upper bound, so a size can be passed as
 * the limit. The caller keeps the list of positions already drawn, which is how repeats are
 * avoided across calls.
 */
#include "profile/ProfileNames.h"

#include "profile/Constants.h"

#include <algorithm>

namespace velmora {

std::optional<int> pictureForName(std::string_view name) {
    for (const NameToPicture& entry : Constants::NAME_TO_PICID_MAP) {
        if (entry.mName == name) {
            return entry.mPicture;
        }
    }
    return std::nullopt;
}

std::string randomNameForPicture(engine::Random& random, int pictureId) {
    // After clamping, the id is 0 to 5, and the table has at least one name for each of these, so
    // the list drawn from below is never empty.
    pictureId = std::clamp(pictureId, 0, MAX_PICTURE_ID);
    std::vector<std::string_view> names;
    for (const NameToPicture& entry : Constants::NAME_TO_PICID_MAP) {
        if (entry.mPicture == pictureId) {
            names.push_back(entry.mName);
        }
    }
    return std::string(names[static_cast<std::size_t>(random.range(0, static_cast<int>(names.size())))]);
}

std::optional<int> seatPictureIndex(GameMode gameMode, std::string_view name, int picId, int pictureCount,
                                    engine::Random& random) {
    if (gameMode == GameMode::OFFLINE) {
        return picId >= 0 && picId < pictureCount ? std::optional<int>(picId) : std::nullopt;
    }
    // A known name whose picture lies beyond the list falls through to the random draw as well.
    if (const auto picture = pictureForName(name); picture && *picture < pictureCount) {
        return picture;
    }
    return pictureCount > 0 ? std::optional<int>(random.range(0, pictureCount)) : std::nullopt;
}

int randomPictureId(engine::Random& random) { return random.range(1, MAX_PICTURE_ID + 1); }

std::vector<BuiltInProfile> drawBuiltInProfiles(engine::Random& random, int count,
                                                std::vector<int>& randomIds) {
    const int positions = static_cast<int>(Constants::NAME_TO_PICID_MAP.size());
    std::vector<BuiltInProfile> drawn;
    for (int made = 0; made < count; ++made) {
        // Counts only ids that this draw could produce. With 22 entries, positions 1 to 21 can be
        // drawn; once 21 are taken the loop below would never find a free one, so the draw stops
        // with fewer profiles than asked for.
        const auto taken = std::count_if(randomIds.begin(), randomIds.end(),
                                         [&](int id) { return id >= 1 && id < positions; });
        if (taken >= positions - 1) {
            break;
        }
        int position = 0;
        do {
            position = random.range(1, positions);
        } while (std::find(randomIds.begin(), randomIds.end(), position) != randomIds.end());
        // Recorded at once, so the next round of this same call skips it too.
        randomIds.push_back(position);
        const NameToPicture& entry = Constants::NAME_TO_PICID_MAP[static_cast<std::size_t>(position)];
        drawn.push_back({std::string(entry.mName), entry.mPicture});
    }
    return drawn;
}

} // namespace velmora
