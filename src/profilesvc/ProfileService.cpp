/*
 * Connects two HTTP routes to the data behind them. Player requests are answered from the
 * in-memory catalogue without touching the store, while avatar requests go through the picture
 * cache, whose loader reads the store under a mutex. The routes and the loader hold a pointer to
 * the service, so it must stay at its address and outlive the server's use of them.
 */
#include "profilesvc/ProfileService.h"

#include "profilesvc/HttpReplies.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <random>

namespace velmora::profilesvc {

// An empty path is allowed and means no prefix. "/games/rummy" passes, while "/", "games" and
// "/games/" fail: a route begins with its own slash, so a trailing one would double it.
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

ProfileService::ProfileService(ProfileStore store, const std::vector<ProfileRecord>& profiles,
                               const std::string& publicAddress, ProfileServiceOptions options)
    : mOptions(std::move(options)), mCatalogue(profiles, publicAddress + AVATAR_PATH),
      mStore(std::move(store)),
      mPictures([this](const std::string& name, std::string& problem) {
                    // Server threads can ask for pictures at the same time, so the lock lets one
                    // at a time into the store.
                    std::lock_guard lock(mStoreMutex);
                    return mStore.picture(name, problem);
                },
                mOptions.mPictureCacheBytes) {}

void ProfileService::addRoutes(httplib::Server& server) {
    // The base path holds only letters, digits, '/', '-' and '_' (isBasePath), so it is
    // taken into the pattern as it is.
    server.Get(mOptions.mBasePath + R"(/webserver/Rummy_Server\.php)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   answerCommand(request, response);
               });
    // Everything under the folder reaches the handler, so a name that would leave it gets
    // a 400 rather than a plain "not found".
    server.Get(std::string(AVATAR_PATH) + "(.*)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   answerAvatar(request, response);
               });
}

// The checks run in a fixed order, command before id, and the first failure decides the message.
// Being const, it needs no lock.
void ProfileService::answerCommand(const httplib::Request& request, httplib::Response& response) const {
    const auto command = queryValue(request, "command");
    if (!command) {
        return replyError(response, "missing command");
    }
    if (*command != "getRandomPlayers") {
        return replyError(response, "unknown command");
    }
    const auto id = queryValue(request, "id");
    if (!id) {
        return replyError(response, "missing id");
    }
    std::int64_t requesterId = 0;
    const auto [end, error] = std::from_chars(id->data(), id->data() + id->size(), requesterId);
    // The whole text must be a number: "12x" stops early and is refused, as is a value beyond 64
    // bits. The id need not belong to a listed profile; an unknown one simply excludes nobody.
    if (error != std::errc() || end != id->data() + id->size()) {
        return replyError(response, "id is not a number");
    }
    // The generator belongs to the calling thread, so simultaneous answers do not share random
    // state.
    replyJson(response, mCatalogue.randomAnswer(mOptions.mProfilesPerAnswer, requesterId, threadRandom()));
}

void ProfileService::answerAvatar(const httplib::Request& request, httplib::Response& response) {
    answerPictureRequest(request, response, mPictures, "path outside the avatar folder");
}

} // namespace velmora::profilesvc
