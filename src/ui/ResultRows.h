// What the result screen writes into its rows, as plain functions of the seats: the
// display order, the names, the chips lines and where each declared card lies.
#pragma once

#include "core/ShortName.h"
#include "engine/Color.h"
#include "engine/Vector.h"
#include "rules/Meld.h"
#include "ui/ResultSeat.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr int DROPPED_POINTS = 80;

inline constexpr engine::Color WINNER_CHIPS_COLOR{79, 14, 14, 255};
inline constexpr engine::Color LOSER_CHIPS_COLOR{255, 255, 255, 255};

// The local seat; null when none is.
const ResultSeat* findLocalSeat(const std::vector<ResultSeat>& seats);

// The winner (the seat with id winnerId) first, then the local seat, then the others in
// table order; every seat id once (a seat listed twice is taken the first time).
std::vector<ResultSeat> resultOrder(const std::vector<ResultSeat>& seats, SeatId winnerId);

// "You" for the local seat, otherwise the seat's name, shortened (core/ShortName.h).
std::string resultName(const ResultSeat& seat, bool isLocal);

struct ChipsLine {
    std::string mText;
    engine::Color mColor;
};
// "+$" and the winnings for the winner; "-$" and the seat's points (80 when it was
// removed from the game) for everyone else.
ChipsLine chipsLine(const ResultSeat& seat, bool isWinner, int roundWinnings);

inline constexpr float RESULT_CARD_STEP = 40.0f; // from one card to the next
inline constexpr float RESULT_MELD_GAP = 72.0f;  // added between two melds
inline constexpr float RESULT_CARD_Y = -40.0f;
inline constexpr float RESULT_CARD_SCALE = 0.6f;

// Local positions under a row's "cardsTarget" of every card of the melds, in order.
std::vector<engine::Vector3> resultCardPositions(const MeldList& melds);

} // namespace velmora
