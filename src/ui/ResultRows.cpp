/*
 * Turns seats and melds into the texts and card positions of the result rows, working from its
 * arguments alone.
 */
#include "ui/ResultRows.h"

namespace velmora {

namespace {
// Byte offset after `count` code points (or the text's end).
std::size_t codePointEnd(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
            ++at; // continuation bytes belong to the same character
        }
    }
    return at;
}
} // namespace

// Sixteen ASCII letters exceed the limit of 15, so 14 stay and "..." follows; exactly 15 letters,
// or an empty name, come back whole.
std::string shortenName(std::string_view name) {
    if (codePointEnd(name, RESULT_NAME_LIMIT) == name.size()) {
        return std::string(name);
    }
    return std::string(name.substr(0, codePointEnd(name, RESULT_NAME_KEPT))) + "...";
}

std::string resultName(const Player& seat, bool isLocal) {
    return isLocal ? std::string("You") : shortenName(seat.mName);
}

ChipsLine chipsLine(const Player& seat, bool isWinner, int roundWinnings) {
    if (isWinner) {
        return {"+$" + std::to_string(roundWinnings), WINNER_CHIPS_COLOR};
    }
    const int points = seat.mDropped ? DROPPED_POINTS : seat.mRoundPoints;
    return {"-$" + std::to_string(points), LOSER_CHIPS_COLOR};
}

// One flat list in meld and card order. Melds of three and two cards give x = 40, 80, 120, then
// 120 + 72 + 40 = 232 and 272. An empty meld adds no position but still counts for the gap before
// the next one.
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
