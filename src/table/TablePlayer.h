// A seat at the table: the rules record plus who sits there (network identity, profile,
// chips), the seat's scene objects (profile panel, timer, turn ring, markers, where its
// cards fly to) and its pictures.
#pragma once

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "rules/RulesPlayer.h"
#include "table/NetPlayer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::engine {
class App;
}

namespace velmora {

class Timer;

class TablePlayer : public RulesPlayer {
public:
    using RulesPlayer::RulesPlayer;

    // Also hides the declaration marker.
    void reset() override;

    // Sets the profile panel's "profileMask"/"profile" picture and remembers it.
    void loadPic(const std::string& sprite);

    // Downloads the seat's picture from `url` (asked for at 400 x 400), decodes it with the
    // app's PictureDecoder, adds it to the app's sprites and shows it like loadPic; then
    // shows the profile panel. An empty address does nothing. Without a decoder, or when
    // the download or the decoding fails, the picture shown stays as it was (logged).
    // Start it on a component of the table that owns this seat, so it ends with the table.
    engine::Routine loadImage(engine::App& app, std::string url);

    // The address loadImage asks for: `url` trimmed, cut at its first "?", and
    // "?width=400&height=400" appended.
    static std::string pictureRequest(std::string_view url);

    NetPlayer mNetPlayer;
    std::int64_t mChips = 0; // the balance shown for the seat
    std::string mAvatarUrl;  // the picture at the profile service; empty when none
    // The player's identifier at the profile web service.
    std::string mAccountID;
    int mGuestProfID = 1;
    int mProfPicId = 0; // which built-in avatar picture

    engine::ObjectHandle mProfile;
    engine::ObjectHandle mTimer; // carries the seat's Timer
    engine::ObjectHandle mGlow;
    engine::ObjectHandle leftTexture;
    engine::ObjectHandle mDeclareIcon;
    engine::ObjectHandle mSeatPosition;
    std::string mPicSprite;      // sprite id of the picture shown in the profile panel
    std::string mProfileTexture; // downloaded picture, by id

    Timer* timer() const;
};

using PlayerList = std::vector<std::unique_ptr<TablePlayer>>;

} // namespace velmora
