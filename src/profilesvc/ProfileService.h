// The profile service's two requests: random profiles for the game's computer seats
// (GET <base>/webserver/Rummy_Server.php?command=getRandomPlayers&id=N) and the avatar
// pictures it hands out (GET /avatars/<name>.png[?width=&height=]).
#pragma once

#include "profilesvc/ProfileCatalogue.h"
#include "profilesvc/ProfileStore.h"
#include "profilesvc/Router.h"
#include "profilesvc/SizedPictures.h"

#include <mutex>
#include <string>

namespace velmora::profilesvc {

inline constexpr const char* PROFILE_SCRIPT_PATH = "/webserver/Rummy_Server.php";
inline constexpr const char* AVATAR_PATH = "/avatars/";

struct ProfileServiceOptions {
    std::string mBasePath;           // put before the script path: "" or "/game" (see isBasePath)
    std::size_t mProfilesPerAnswer = 3;
    std::shared_ptr<ScalingSlots> mScalings; // empty: two of its own
    std::size_t mPictureCacheBytes = 64u << 20;
};

// "" or a path of letters, digits, '-' and '_' parts, starting with '/' and not ending in one.
bool isBasePath(std::string_view path);

class ProfileService {
public:
    // `store` is read-only; `publicAddress` is how clients reach this service
    // ("http://127.0.0.1:7080"), the start of every avatar address it hands out.
    ProfileService(ProfileStore store, const std::vector<ProfileRecord>& profiles,
                   const std::string& publicAddress, ProfileServiceOptions options);

    void addRoutes(Router& router);

    std::size_t profileCount() const { return mCatalogue.size(); }

private:
    void answerCommand(const HttpRequest& request, HttpAnswer& answer) const;
    void answerAvatar(const HttpRequest& request, HttpAnswer& answer);

    ProfileServiceOptions mOptions;
    ProfileCatalogue mCatalogue;
    std::mutex mStoreMutex; // one connection for the pictures the cache does not hold
    ProfileStore mStore;
    SizedPictures mPictures;
};

} // namespace velmora::profilesvc
