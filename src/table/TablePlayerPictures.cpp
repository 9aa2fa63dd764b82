// A seat's downloaded picture, kept among the app's sprites and shown in its profile panel.
#include "table/TablePlayer.h"

#include "engine/App.h"

namespace velmora {

namespace {

// Sprite ids of downloaded pictures start with this, so they never replace built-in art.
constexpr std::string_view PICTURE_SPRITE_PREFIX = "download:";

} // namespace

bool TablePlayer::showDownloadedPicture(engine::App& app, const std::string& request, engine::Sprite picture) {
    std::string sprite(PICTURE_SPRITE_PREFIX);
    sprite += request;
    if (auto problem = app.context<engine::SpriteLibrary>().add(sprite, std::move(picture))) {
        app.log().warn("avatar: {} not kept: {}", request, *problem);
        return false;
    }
    mProfileTexture = sprite;
    loadPic(sprite);
    return true;
}

} // namespace velmora
