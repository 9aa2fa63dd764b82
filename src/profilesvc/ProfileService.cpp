/*
 * Answers two kinds of GET request: a command that returns random profiles, and pictures by name.
 * addRoutes() ties both to a router whose handlers keep a pointer to this service, so it must
 * outlive their use. Profiles come from a catalogue filled once in the constructor, while pictures
 * come through a cache that reads the store under a mutex when it lacks one.
 */
#include "profilesvc/ProfileService.h"

#include "profilesvc/HttpReplies.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <random>

namespace velmora::profilesvc {

// Accepts "" and "/game/v2"; "game", "/game/", "/a//b" and a lone "/" fail, the last because it
// also ends in a slash.
bool isBasePath(std::string_view path) {
    if (path.empty()) {
        return true;
    }
    if (path.front() != '/' || path.back() == '/' || path.find("//") != std::string_view::npos) {
        return false;
    }
    return std::all_of(path.begin(), path.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '-' || c == '_';
    });
}

// The initialisers read mOptions because `options` has been moved from by then. AVATAR_PATH starts
// with a slash, so `publicAddress` must come without one at its end.
ProfileService::ProfileService(ProfileStore store, const std::vector<ProfileRecord>& profiles,
                               const std::string& publicAddress, ProfileServiceOptions options)
    : mOptions(std::move(options)), mCatalogue(profiles, publicAddress + AVATAR_PATH),
      mStore(std::move(store)),
      mPictures([this](const std::string& name, std::string& problem) {
                    std::lock_guard lock(mStoreMutex);
                    return mStore.picture(name, problem);
                },
                mOptions.mPictureCacheBytes,
                mOptions.mScalings ? mOptions.mScalings : std::make_shared<ScalingSlots>(2)) {}

void ProfileService::addRoutes(Router& router) {
    // The base path holds only letters, digits, '/', '-' and '_' (isBasePath), so it is
    // taken into the pattern as it is.
    router.get(mOptions.mBasePath + R"(/webserver/Rummy_Server\.php)",
               [this](const HttpRequest& request, HttpAnswer& answer) {
                   answerCommand(request, answer);
               });
    // Everything under the folder reaches the handler, so a name that would leave it gets
    // a 400 rather than a plain "not found".
    router.get(std::string(AVATAR_PATH) + "(.*)",
               [this](const HttpRequest& request, HttpAnswer& answer) {
                   answerAvatar(request, answer);
               });
}

void ProfileService::answerCommand(const HttpRequest& request, HttpAnswer& answer) const {
    const auto command = queryValue(request, "command");
    if (!command) {
        return replyError(answer, "missing command");
    }
    if (*command != "getRandomPlayers") {
        return replyError(answer, "unknown command");
    }
    const auto id = queryValue(request, "id");
    if (!id) {
        return replyError(answer, "missing id");
    }
    std::int64_t requesterId = 0;
    const auto [end, error] = std::from_chars(id->data(), id->data() + id->size(), requesterId);
    // from_chars stops at the first character it cannot use: "12a" gives no error but leaves `end`
    // at the 'a', which the second test catches. An empty id or one beyond 64 bits sets `error`;
    // "-5" passes.
    if (error != std::errc() || end != id->data() + id->size()) {
        return replyError(answer, "id is not a number");
    }
    replyJson(answer, mCatalogue.randomAnswer(mOptions.mProfilesPerAnswer, requesterId, threadRandom()));
}

void ProfileService::answerAvatar(const HttpRequest& request, HttpAnswer& answer) {
    answerPictureRequest(request, answer, mPictures, "path outside the avatar folder");
}

} // namespace velmora::profilesvc
