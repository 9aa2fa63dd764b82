// Between a card's shoe position and its identity fields.
#include "cards/CardId.h"

#include <array>

namespace velmora {

namespace {

constexpr int RANKS = 13;
// The suits in the shoe's creation order.
constexpr std::array<CardSymbols, 4> CREATION_SUITS = {CardSymbols::Club, CardSymbols::Spade,
                                                       CardSymbols::Heart, CardSymbols::Diamond};

int creationSuitIndex(CardSymbols symbol) {
    for (std::size_t i = 0; i < CREATION_SUITS.size(); ++i) {
        if (CREATION_SUITS[i] == symbol) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

CardId cardIdOf(const Card& card) {
    if (card.mDeck < 0 || card.mDeck >= NUM_OF_DECKS) {
        return {};
    }
    const int deckStart = card.mDeck * CARDS_PER_DECK;
    if (card.mSymbol == CardSymbols::None) {
        // A printed joker keeps its rank when turned up as the joker card.
        return card.mRank == PRINTED_JOKER_VALUE ? CardId{deckStart + CARDS_PER_DECK - 1} : CardId{};
    }
    const int suit = creationSuitIndex(card.mSymbol);
    const int rank = static_cast<int>(card.mFaceCard); // Two 2 .. Ace 14
    if (suit < 0 || rank < 2 || rank > 14) {
        return {};
    }
    return {deckStart + suit * RANKS + (rank - 2)};
}

Card cardOf(CardId id) {
    Card card;
    if (!id.valid()) {
        return card;
    }
    const int deck = id.mIndex / CARDS_PER_DECK;
    const int inDeck = id.mIndex % CARDS_PER_DECK;
    if (inDeck == CARDS_PER_DECK - 1) {
        setCardIdentity(card, FaceCards::None, CardSymbols::None, deck);
    } else {
        setCardIdentity(card, static_cast<FaceCards>(inDeck % RANKS + 2),
                        CREATION_SUITS[static_cast<std::size_t>(inDeck / RANKS)], deck);
    }
    return card;
}

}  // namespace velmora
