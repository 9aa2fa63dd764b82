// The profile service's answer to the request for random profiles, read into profiles for
// computer seats. Only a list with at least one profile replaces the one the table holds:
// an answer that is not JSON, not of the expected shape, or empty keeps the previous list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

// One profile of the answer: the fields a computer seat takes its identity from.
struct RemoteProfile {
    std::string mName;
    std::string mAvatarUrl; // empty when the profile has none
    std::int64_t mChips = 0; // the answer's "score"

    friend bool operator==(const RemoteProfile&, const RemoteProfile&) = default;
};

struct ProfileList {
    std::vector<RemoteProfile> mProfiles; // at least one
};

// Why an answer gave no profiles (for the log; the player is never told).
struct ProfileFailure {
    std::string mReason;
};

using ProfileAnswer = std::variant<ProfileList, ProfileFailure>;

// Reads {"Profiles":{"player":[{"name":..,"avatarUrl":..,"score":..}, ...]}}. Elements
// that are not objects are skipped; a missing or non-text "name" or "avatarUrl" reads as
// empty, a "score" that is not a whole number (or a text holding one) as 0.
ProfileAnswer parseProfileAnswer(std::string_view body);

// Replaces `current` with the answer's profiles when it holds some; returns whether it did.
bool applyProfileAnswer(std::vector<RemoteProfile>& current, const ProfileAnswer& answer);

} // namespace velmora
