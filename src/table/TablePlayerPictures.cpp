// The seat's downloaded picture: the request address, the download, the decoding through
// the app's hook, and showing it in the profile panel.
#include "table/TablePlayer.h"

#include "engine/App.h"
#include "engine/PictureDecoder.h"
#include "engine/SceneObject.h"
#include "engine/SpriteLibrary.h"

#include <memory>
#include <optional>

namespace velmora {

namespace {

constexpr std::string_view PICTURE_SIZE_QUERY = "?width=400&height=400";
constexpr std::string_view BLANKS = " \t\r\n\f\v";
// Sprite ids of downloaded pictures start with this, so they never replace built-in art.
constexpr std::string_view PICTURE_SPRITE_PREFIX = "download:";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(BLANKS);
    return text.substr(first, last - first + 1);
}

} // namespace

std::string TablePlayer::pictureRequest(std::string_view url) {
    std::string_view address = trimmed(url);
    address = address.substr(0, address.find('?'));
    std::string request(address);
    request += PICTURE_SIZE_QUERY;
    return request;
}

engine::Routine TablePlayer::loadImage(engine::App& app, std::string url) {
    if (url.empty()) {
        co_return;
    }
    const std::string request = pictureRequest(url);
    // The answer arrives on the main thread during a frame; it is kept here so that a
    // routine stopped meanwhile leaves the callback nothing to touch but this.
    auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
    app.http().downloadPicture(request, [answer](const engine::HttpResponse& response) {
        *answer = response;
    });
    // The condition reads the answer through a plain pointer: the frame's `answer` keeps it
    // alive (g++ 12 mishandles shared pointers copied into a co_await's temporaries).
    const std::optional<engine::HttpResponse>* arrived = answer.get();
    co_await engine::waitUntil([arrived] { return arrived->has_value(); });

    const engine::HttpResponse& response = **answer;
    const engine::PictureDecoder& decoder = app.context<engine::PictureDecoder>();
    std::optional<engine::Sprite> picture;
    if (!response.ok) {
        app.log().warn("loadImage: {} not downloaded ({}); keeping the built-in picture", request,
                       response.error);
    } else if (!decoder.canDecode()) {
        app.log().warn("loadImage: no picture decoder for {}; keeping the built-in picture", request);
    } else {
        picture = decoder.mDecode(response.body);
        if (!picture) {
            app.log().warn("loadImage: {} is not a picture; keeping the built-in picture", request);
        }
    }
    if (picture) {
        std::string sprite(PICTURE_SPRITE_PREFIX);
        sprite += request;
        if (auto problem = app.context<engine::SpriteLibrary>().add(sprite, std::move(*picture))) {
            app.log().warn("loadImage: {} not kept: {}", request, *problem);
        } else {
            mProfileTexture = sprite;
            loadPic(sprite);
        }
    }
    if (engine::SceneObject* profile = mProfile.get()) {
        profile->setActive(true);
    }
}

} // namespace velmora
