/*
 * Fills an empty store in one transaction: the built-in pictures first, then one profile per
 * built-in name. Both steps build picture names with seedPictureName, which is what ties a profile
 * to its picture. The first failure ends the work and its message is returned.
 */
#include "profilesvc/ProfileSeed.h"

#include "profile/ProfileNames.h"
#include "scenes/art/AvatarPainter.h"

namespace velmora::profilesvc {

namespace {

std::string seedPictureName(int index) { return "avatar" + std::to_string(index); }

Bytes paintSeedPicture(int index) {
    engine::Sprite sprite = scenes::art::paintAvatar(index, SEED_AVATAR_SIZE);
    return encodePng(Picture{sprite.mWidth, sprite.mHeight, std::move(sprite.mPixels)});
}

// Scores that look earned: spread over a wide range, fixed so every seeded copy agrees.
std::int64_t seedScore(std::size_t position) {
    // Position 0 gives 3571 % 97 = 79 and a score of 187150; position 1 gives 44 and 104900.
    // Scores run from 1500 to 227100, and the first 97 positions all differ because 97 is prime
    // and does not divide 7919.
    return 1500 + static_cast<std::int64_t>((position * 7919u + 3571u) % 97u) * 2350;
}

} // namespace

std::optional<std::string> seedIfEmpty(ProfileStore& store) {
    if (store.profileCount() > 0) {
        return std::nullopt;
    }
    return store.transaction([&]() -> std::optional<std::string> {
        for (int index = 0; index < scenes::art::AVATAR_COUNT; ++index) {
            if (auto failed = store.addPicture(seedPictureName(index), paintSeedPicture(index))) {
                return failed;
            }
        }
        std::size_t position = 0;
        for (const NameToPicture& entry : Constants::NAME_TO_PICID_MAP) {
            std::string problem;
            // The position advances once per entry, so a score depends on the order of the name
            // table.
            const ProfileRecord profile{0, std::string(entry.mName), seedScore(position++),
                                        seedPictureName(entry.mPicture)};
            if (!store.addProfile(profile, problem)) {
                return problem;
            }
        }
        return std::nullopt;
    });
}

} // namespace velmora::profilesvc
