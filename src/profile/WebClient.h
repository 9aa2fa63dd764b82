// The game's client of the maker's profile service: plain GET requests with the body as
// text, the request for random profiles (answered as a parsed list or a failure), and the
// download of avatar pictures, only from the hosts the settings allow. One per app (in the
// app's context storage, so it outlives scene loads); every answer arrives on the main
// thread during a frame, through the app's HTTP client. Callers that may be gone by then
// guard themselves (a weak handle in the callback).
//
// Settings: "profiles.address", the service's address (default "http://127.0.0.1:7080";
// empty: no service, every request answers as failed); avatars come only from the avatar
// paths of the origins of "avatars.allowedHosts" (profile/AvatarHosts.h: by default the
// service's own), once per address, a few new addresses per seat (profile/AvatarFetches.h).
#pragma once

#include "engine/SpriteLibrary.h"
#include "profile/AvatarFetches.h"
#include "profile/AvatarHosts.h"
#include "profile/ProfileAnswer.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

namespace engine {
class App;
}

namespace Constants {
// The last part of the profile service's address, after its host.
inline constexpr const char* SERVER_SCRIPT = "/webserver/Rummy_Server.php";
} // namespace Constants

class WebClient {
public:
    using WebClientCallback = std::function<void(const std::string& text)>;
    using ProfilesCallback = std::function<void(const ProfileAnswer& answer)>;
    using PictureCallback = std::function<void(std::optional<engine::Sprite> picture)>;

    explicit WebClient(engine::App& app);

    // The app's client, made (from the app's settings) on first use.
    static WebClient& of(engine::App& app);

    // GET `url`; `callback` gets the body, or an empty text when the request failed. No
    // request headers are added.
    void GET(const std::string& url, WebClientCallback callback);

    // The service's script address (SERVER_URL); empty when no address is set.
    const std::string& serverUrl() const { return mServerUrl; }

    // Random profiles for computer seats, never the one of `localId`.
    void fetchRandomProfiles(int localId, ProfilesCallback callback);

    // The avatar at `avatarUrl`, requested at the seats' size (avatarRequestUrl) and decoded
    // through the app's PictureDecoder. Nothing (no request at all for an empty address, one
    // that is not an allowed avatar address, or a requester over its cap) when it cannot be
    // had; the reason is logged. `requester` names who handed the address over (a seat id;
    // 0 for the local player, never capped). An address asked before is answered from
    // memory, or with the download already under way.
    void fetchAvatar(const std::string& avatarUrl, PictureCallback callback, long long requester = 0);

    const std::vector<AvatarOrigin>& avatarOrigins() const { return mAvatarOrigins; }

private:
    engine::App& mApp;
    std::string mServerUrl;
    std::vector<AvatarOrigin> mAvatarOrigins;
    AvatarFetches mAvatarFetches;
};

} // namespace velmora
