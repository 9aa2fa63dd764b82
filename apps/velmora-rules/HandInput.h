// Reads the cards of a velmora-rules command line: a hand, or groups separated by "/",
// checked for unknown cards, bad decks, repeats and the size of a hand.
#pragma once

#include "cards/Card.h"
#include "cards/CardFactory.h"
#include "cards/CardList.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora::rulescli {

// A hand never holds more than this many cards.
inline constexpr std::size_t MAX_HAND_CARDS = 14;

class HandInput {
public:
    // The joker card; false with error() set when the text is not a card.
    bool readJokerCard(const std::string& text);
    // One card outside the hand (the open card), checked against the hand's cards.
    Card* readCard(const std::string& text);
    // The tokens as one hand; "/" is refused.
    std::optional<CardList> readHand(const std::vector<std::string>& tokens);
    // The tokens as groups split at "/"; empty groups are refused.
    std::optional<std::vector<CardList>> readGroups(const std::vector<std::string>& tokens);

    const Card& jokerCard() const { return mJokerCard; }
    const std::string& error() const { return mError; }

private:
    Card* addCard(const std::string& text);

    PlainCardFactory mFactory;
    std::vector<Card*> mRead;
    Card mJokerCard;
    std::string mError;
};

}  // namespace velmora::rulescli
