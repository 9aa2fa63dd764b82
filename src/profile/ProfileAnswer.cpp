/*
 * Reads the profile service's JSON into a list of profiles or a reason for failure, without
 * throwing on malformed text. parseProfileAnswer checks the outer shape strictly but is lenient
 * about single members, and applyProfileAnswer copies a successful list over the one in use.
 */
#include "profile/ProfileAnswer.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace velmora {

namespace {

std::string textMember(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    // The type is checked first because get would throw on a null or a number.
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::int64_t scoreMember(const nlohmann::json& object) {
    const auto found = object.find("score");
    if (found == object.end()) {
        return 0;
    }
    if (found->is_number_integer()) {
        return found->get<std::int64_t>();
    }
    if (found->is_string()) {
        const std::string& text = found->get_ref<const std::string&>();
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be the number: "250" gives 250, while "250 chips" gives 0.
        return error == std::errc() && end == text.data() + text.size() ? value : 0;
    }
    return 0;
}

} // namespace

ProfileAnswer parseProfileAnswer(std::string_view body) {
    if (body.empty()) {
        return ProfileFailure{"no answer"};
    }
    // The false turns exceptions off, so bad JSON comes back as a discarded value.
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (answer.is_discarded()) {
        return ProfileFailure{"the answer is not JSON"};
    }
    // The order matters: on a const object, operator[] needs the key to exist, so each contains
    // comes before the lookup.
    if (!answer.is_object() || !answer.contains("Profiles") || !answer["Profiles"].is_object() ||
        !answer["Profiles"].contains("player") || !answer["Profiles"]["player"].is_array()) {
        return ProfileFailure{"the answer has no Profiles.player list"};
    }
    ProfileList list;
    for (const nlohmann::json& player : answer["Profiles"]["player"]) {
        if (player.is_object()) {
            list.mProfiles.push_back({textMember(player, "name"), textMember(player, "avatarUrl"), scoreMember(player)});
        }
    }
    // Also reached when the array had elements but none was an object.
    if (list.mProfiles.empty()) {
        return ProfileFailure{"the answer lists no profiles"};
    }
    return list;
}

bool applyProfileAnswer(std::vector<RemoteProfile>& current, const ProfileAnswer& answer) {
    const auto* list = std::get_if<ProfileList>(&answer);
    if (!list) {
        return false;
    }
    current = list->mProfiles;
    return true;
}

} // namespace velmora
