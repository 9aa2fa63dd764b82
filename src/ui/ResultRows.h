// What the result screen writes into its rows, as plain functions of the seats: the
// display order, the names, the chips lines and where each declared card lies.
#pragma once

#include "cards/Player.h"
#include "engine/Color.h"
#include "engine/Vector.h"
#include "rules/Meld.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr std::size_t RESULT_NAME_LIMIT = 15; // longer names are cut
inline constexpr std::size_t RESULT_NAME_KEPT = 14;  // characters kept before "..."
inline constexpr int DROPPED_POINTS = 80;

inline constexpr engine::Color WINNER_CHIPS_COLOR{79, 14, 14, 255};
inline constexpr engine::Color LOSER_CHIPS_COLOR{255, 255, 255, 255};

// The seat whose network identity is local; null when none is.
template <typename Seat> Seat* findLocalSeat(const std::vector<Seat*>& seats) {
    for (Seat* seat : seats) {
        if (seat != nullptr && seat->mNetPlayer.mIsLocal) {
            return seat;
        }
    }
    return nullptr;
}

// The winner (the seat with id winnerId) first, then the local seat, then the others in
// table order; every seat exactly once (a seat listed twice, or null, is taken once or not).
template <typename Seat>
std::vector<Seat*> resultOrder(const std::vector<Seat*>& seats, int winnerId) {
    std::vector<Seat*> rest;
    for (Seat* seat : seats) {
        if (seat != nullptr && std::find(rest.begin(), rest.end(), seat) == rest.end()) {
            rest.push_back(seat);
        }
    }
    std::vector<Seat*> order;
    order.reserve(rest.size());
    auto takeFirst = [&](auto matches) {
        auto found = std::find_if(rest.begin(), rest.end(), matches);
        if (found != rest.end()) {
            order.push_back(*found);
            rest.erase(found);
        }
    };
    takeFirst([winnerId](const Seat* seat) { return seat->mID == winnerId; });
    takeFirst([](const Seat* seat) { return seat->mNetPlayer.mIsLocal; });
    order.insert(order.end(), rest.begin(), rest.end());
    return order;
}

// Names of more than 15 characters keep their first 14 and end in "..."; characters are
// counted as UTF-8 code points, so a name is never cut inside one.
std::string shortenName(std::string_view name);
// "You" for the local seat, otherwise the seat's name, shortened.
std::string resultName(const Player& seat, bool isLocal);

struct ChipsLine {
    std::string mText;
    engine::Color mColor;
};
// "+$" and the winnings for the winner; "-$" and the seat's points (80 when it was
// removed from the game) for everyone else.
ChipsLine chipsLine(const Player& seat, bool isWinner, int roundWinnings);

inline constexpr float RESULT_CARD_STEP = 40.0f; // from one card to the next
inline constexpr float RESULT_MELD_GAP = 72.0f;  // added between two melds
inline constexpr float RESULT_CARD_Y = -40.0f;
inline constexpr float RESULT_CARD_SCALE = 0.6f;

// Local positions under a row's "cardsTarget" of every card of the melds, in order.
std::vector<engine::Vector3> resultCardPositions(const MeldList& melds);

} // namespace velmora
