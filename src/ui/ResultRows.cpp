#include "ui/ResultRows.h"

#include <algorithm>
#include <iterator>

namespace velmora {

std::string resultName(const ResultSeat& seat, bool isLocal) {
    return isLocal ? std::string("You") : shortenName(seat.mName);
}

ChipsLine chipsLine(const ResultSeat& seat, bool isWinner, int roundWinnings) {
    if (isWinner) {
        return {"+$" + std::to_string(roundWinnings), WINNER_CHIPS_COLOR};
    }
    const int points = seat.mDropped ? DROPPED_POINTS : seat.mRoundPoints;
    return {"-$" + std::to_string(points), LOSER_CHIPS_COLOR};
}

std::vector<engine::Vector3> resultCardPositions(const MeldList& melds) {
    std::vector<engine::Vector3> positions;
    float x = 0.0f;
    bool first = true;
    for (const Meld& meld : melds) {
        if (!first) {
            x += RESULT_MELD_GAP;
        }
        first = false;
        for (std::size_t i = 0; i < meld.mCards.size(); ++i) {
            x += RESULT_CARD_STEP;
            positions.push_back({x, RESULT_CARD_Y, 0.0f});
        }
    }
    return positions;
}

} // namespace velmora
