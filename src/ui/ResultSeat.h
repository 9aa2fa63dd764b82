// One seat as the result screen shows it: plain values the table fills in when the game
// ends, so the screen knows nothing of the table's seat objects. The declared cards stay
// the table's; the screen only lays their objects out.
#pragma once

#include "core/SeatId.h"
#include "rules/Meld.h"

#include <cstdint>
#include <string>

namespace velmora {

struct ResultSeat {
    SeatId mID = NO_SEAT;
    std::string mName;
    std::string mPicture; // the sprite shown for the seat
    bool mIsLocal = false;
    bool mDropped = false; // removed from the game: pays the full 80
    int mRoundPoints = 0;
    std::int64_t mChips = 0; // the balance before this game's credit
    MeldList mPlayerMelds;   // the declared groups, in order
};

} // namespace velmora
