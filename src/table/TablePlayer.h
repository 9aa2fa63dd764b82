// A seat at the table: the rules record plus who sits there (network identity, profile,
// chips), the seat's scene objects (profile panel, timer, turn ring, markers, where its
// cards fly to) and its pictures.
#pragma once

#include "engine/Handle.h"
#include "engine/SpriteLibrary.h"
#include "rules/RulesPlayer.h"
#include "table/NetPlayer.h"

#include <cstdint>
#include <memory>
#include <string>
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

    // Shows a downloaded picture like loadPic, kept in the app's sprites under an id made
    // from the address it was asked at (never the id of a built-in picture); false, with
    // a log line, when the sprites refuse it.
    bool showDownloadedPicture(engine::App& app, const std::string& request, engine::Sprite picture);

    NetPlayer mNetPlayer;
    std::int64_t mChips = 0; // the balance shown for the seat
    std::string mAvatarUrl;  // the picture at the profile service; empty when none
    // The player's identifier at the profile web service.
    std::string mAccountID;
    int mGuestProfID = 1;
    int mProfPicId = 0; // which built-in avatar picture
    // The person came back from the background while the computer played the seat: the
    // computer keeps it until the master client's "handBackSeat" (at once when the seat's
    // turn is not under way, else at the next turn boundary; through the declarations the
    // computer keeps it). One mover per turn, on every client alike.
    bool mBackAfterTurn = false;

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
