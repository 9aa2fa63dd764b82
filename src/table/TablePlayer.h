// A seat at the table: the rules record plus the seat's scene objects (profile panel,
// timer, turn ring, markers, where its cards fly to) and its pictures.
#pragma once

#include "engine/Handle.h"
#include "rules/RulesPlayer.h"

#include <memory>
#include <string>
#include <vector>

namespace velmora {

class Timer;

class TablePlayer : public RulesPlayer {
public:
    using RulesPlayer::RulesPlayer;

    // Also hides the declaration marker.
    void reset() override;

    // Sets the profile panel's "profileMask"/"profile" picture and remembers it.
    void loadPic(const std::string& sprite);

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
