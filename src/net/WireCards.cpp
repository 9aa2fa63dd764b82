/*
 * Decides whether the integers of a card name one of the two-deck shoe, and derives the value and
 * rank that go with it. The meld check runs the plain check on the three identity integers first,
 * then rebuilds the card with wireMeldCard and compares.
 */
#include "net/WireCards.h"

#include <fmt/format.h>

namespace velmora {

std::optional<std::string> whyNotShoeCard(const WireCard& card) {
    if (card.symbol < 0 || card.symbol >= WIRE_SUIT_COUNT) {
        return fmt::format("suit {} is not 0 to 4", card.symbol);
    }
    if (card.deckNumber < 0 || card.deckNumber >= WIRE_DECK_COUNT) {
        return fmt::format("deck {} is not 0 or 1", card.deckNumber);
    }
    if (card.symbol == WIRE_JOKER_SUIT) {
        if (card.faceValue != WIRE_JOKER_FACE) {
            return fmt::format("a printed joker has face value -5, not {}", card.faceValue);
        }
        return std::nullopt;
    }
    if (card.faceValue < 1 || card.faceValue > 13) {
        return fmt::format("face value {} is not 1 to 13", card.faceValue);
    }
    return std::nullopt;
}

WireMeldCard wireMeldCard(const WireCard& card) {
    // Value and rank start as the face value, which already suits 2 to 10 and the joker's -5. An
    // Ace (1) then becomes rank 14, value 10; a King (13) keeps rank 13 but gets value 10.
    WireMeldCard meldCard{card.faceValue, card.faceValue, card.faceValue, card.symbol,
                          card.deckNumber};
    if (card.faceValue == 1) {
        meldCard.rank = 14;
    }
    if (card.faceValue == 1 || card.faceValue > 10) {
        meldCard.value = 10;
    }
    return meldCard;
}

std::optional<std::string> whyNotShoeCard(const WireMeldCard& card) {
    const WireCard identity{card.faceValue, card.symbol, card.deckNumber};
    if (auto problem = whyNotShoeCard(identity)) {
        return problem;
    }
    const WireMeldCard expected = wireMeldCard(identity);
    if (card.value != expected.value || card.rank != expected.rank) {
        return fmt::format("value {} and rank {} do not belong to face value {}", card.value,
                           card.rank, card.faceValue);
    }
    return std::nullopt;
}

} // namespace velmora
