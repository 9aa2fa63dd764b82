// How an app turns downloaded picture bytes into a sprite. The game code downloads pictures
// but cannot decode them (that needs the window backend's image library), so the program
// that has one sets the hook: app.context<PictureDecoder>().mDecode = ...; without it,
// downloaded pictures are not shown.
#pragma once

#include "engine/SpriteLibrary.h"

#include <functional>
#include <optional>
#include <string>

namespace velmora::engine {

struct PictureDecoder {
    using Decode = std::function<std::optional<Sprite>(const std::string& bytes)>;

    Decode mDecode; // empty: no decoder

    bool canDecode() const { return static_cast<bool>(mDecode); }
};

} // namespace velmora::engine
