/*
 * Turns the seats of a finished game into what the result rows show. The functions keep no state
 * and leave their input unchanged, so each can be called alone and in any order.
 */
#include "ui/ResultRows.h"

#include <algorithm>
#include <iterator>

namespace velmora {

// The pointer refers into the caller's vector and is valid only as long as that vector's elements
// stay in place.
const ResultSeat* findLocalSeat(const std::vector<ResultSeat>& seats) {
    auto found = std::find_if(seats.begin(), seats.end(),
                              [](const ResultSeat& seat) { return seat.mIsLocal; });
    return found != seats.end() ? &*found : nullptr;
}

std::vector<ResultSeat> resultOrder(const std::vector<ResultSeat>& seats, SeatId winnerId) {
    std::vector<ResultSeat> rest;
    for (const ResultSeat& seat : seats) {
        const bool listed = std::any_of(rest.begin(), rest.end(),
                                        [&](const ResultSeat& kept) { return kept.mID == seat.mID; });
        if (!listed) {
            rest.push_back(seat);
        }
    }
    std::vector<ResultSeat> order;
    order.reserve(rest.size());
    // Moves the first match from rest to order, or does nothing without one. Erasing it keeps a
    // seat from being listed twice: a local winner is taken by the first call, and the remaining
    // seats keep their table order.
    auto takeFirst = [&](auto matches) {
        auto found = std::find_if(rest.begin(), rest.end(), matches);
        if (found != rest.end()) {
            order.push_back(std::move(*found));
            rest.erase(found);
        }
    };
    takeFirst([winnerId](const ResultSeat& seat) { return seat.mID == winnerId; });
    takeFirst([](const ResultSeat& seat) { return seat.mIsLocal; });
    std::move(rest.begin(), rest.end(), std::back_inserter(order));
    return order;
}

std::string resultName(const ResultSeat& seat, bool isLocal) {
    return isLocal ? std::string("You") : shortenName(seat.mName);
}

ChipsLine chipsLine(const ResultSeat& seat, bool isWinner, int roundWinnings) {
    if (isWinner) {
        return {"+$" + std::to_string(roundWinnings), WINNER_CHIPS_COLOR};
    }
    // Reached only for seats other than the winner; a dropped seat's own mRoundPoints is ignored.
    const int points = seat.mDropped ? DROPPED_POINTS : seat.mRoundPoints;
    // A seat that lost nothing (a draw, or a game won by default before it declared) reads
    // "$0": "-$0" looks like a loss that is not there.
    return {(points == 0 ? "$" : "-$") + std::to_string(points), LOSER_CHIPS_COLOR};
}

std::vector<engine::Vector3> resultCardPositions(const MeldList& melds) {
    std::vector<engine::Vector3> positions;
    float x = 0.0f;
    bool first = true;
    for (const Meld& meld : melds) {
        // The gap comes before every meld but the first. Melds of two cards and one card give x =
        // 40, 80 and 192, the last being 80 + 72 + 40. A meld without cards adds no position but
        // still counts for the gap.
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
