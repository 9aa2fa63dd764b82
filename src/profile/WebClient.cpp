/*
 * Talks to the profile service and fetches avatar pictures over the app's HTTP client. A profile
 * request runs through GET into parseProfileAnswer, so a failed request and an unreadable body
 * both reach the caller as a ProfileFailure. An avatar address is first checked against the
 * allowed origins, then handed to mAvatarFetches, which decides whether a download is needed; the
 * decoded result goes back through finish.
 */
#include "profile/WebClient.h"

#include "engine/App.h"
#include "engine/PictureDecoder.h"
#include "profile/AvatarAddress.h"

namespace velmora {

namespace {

std::string scriptAddress(std::string address) {
    while (!address.empty() && address.back() == '/') {
        address.pop_back();
    }
    return address.empty() ? address : address + Constants::SERVER_SCRIPT;
}

} // namespace

WebClient::WebClient(engine::App& app)
    : mApp(app),
      mServerUrl(scriptAddress(app.settings().getString(PROFILES_ADDRESS_KEY, DEFAULT_PROFILES_ADDRESS))),
      mAvatarOrigins(allowedAvatarOrigins(app.settings())) {}

WebClient& WebClient::of(engine::App& app) { return app.context<WebClient>(); }

void WebClient::GET(const std::string& url, WebClientCallback callback) {
    mApp.http().get(url, [callback = std::move(callback)](const engine::HttpResponse& response) {
        callback(response.ok ? response.body : std::string());
    });
}

void WebClient::fetchRandomProfiles(int localId, ProfilesCallback callback) {
    // Answers at once, before this call returns, unlike the path through GET.
    if (mServerUrl.empty()) {
        callback(ProfileFailure{"no profile service address is set (profiles.address)"});
        return;
    }
    const std::string url = mServerUrl + "?command=getRandomPlayers&id=" + std::to_string(localId);
    GET(url, [this, url, callback = std::move(callback)](const std::string& text) {
        ProfileAnswer answer = parseProfileAnswer(text);
        if (const auto* failure = std::get_if<ProfileFailure>(&answer)) {
            mApp.log().info("profiles: {}: {}; keeping the previous profiles", url, failure->mReason);
        }
        callback(answer);
    });
}

void WebClient::fetchAvatar(const std::string& avatarUrl, PictureCallback callback, long long requester) {
    const std::string request = avatarRequestUrl(avatarUrl);
    if (request.empty()) {
        callback(std::nullopt);
        return;
    }
    if (const std::optional<std::string> why = whyAvatarAddressRefused(request, mAvatarOrigins)) {
        mApp.log().warn("avatar: {} not fetched: {}", request, *why);
        callback(std::nullopt);
        return;
    }
    // The callback is moved into mAvatarFetches here, so no branch below may call it. Only
    // Download goes on to the network.
    switch (mAvatarFetches.request(request, requester, mApp.clock().time(), std::move(callback))) {
    case AvatarFetches::Step::Answered:
    case AvatarFetches::Step::Waiting:
        return;
    case AvatarFetches::Step::OverTheCap:
        mApp.log().warn("avatar: {} not fetched: seat {} handed over more than {} new addresses in {} s",
                        request, requester, AvatarFetches::NEW_ADDRESSES_PER_REQUESTER,
                        AvatarFetches::REQUESTER_WINDOW_SECONDS);
        return;
    case AvatarFetches::Step::Download:
        break;
    }
    // A copy of the origins for the worker thread that asks about redirects.
    auto followable = [origins = mAvatarOrigins](const std::string& next) {
        // Redirects must pass the same rule as the first address, or an allowed host could lead
        // the download elsewhere.
        return !whyAvatarAddressRefused(next, origins).has_value();
    };
    mApp.http().downloadPicture(request, [this, request](const engine::HttpResponse& response) {
        const engine::PictureDecoder& decoder = mApp.context<engine::PictureDecoder>();
        std::optional<engine::Sprite> picture;
        if (!response.ok) {
            mApp.log().warn("avatar: {} not downloaded ({})", request, response.error);
        } else if (!decoder.canDecode()) {
            mApp.log().warn("avatar: no picture decoder for {}", request);
        } else if (!(picture = decoder.mDecode(response.body))) {
            mApp.log().warn("avatar: {} is not a picture", request);
        }
        // Reached on failure too, with an empty picture, so that the fetch is closed whatever
        // happened. Returning early from a branch above would leave the address under way.
        mAvatarFetches.finish(request, picture);
    }, std::move(followable));
}

} // namespace velmora
