// The shoe: two decks of 52 cards and a printed joker each, kept as shoe strings in a fixed
// creation order, reordered by an index list and drawn from the top.
#pragma once

#include "cards/Card.h"
#include "cards/CardFactory.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Draws an integer uniformly from lowInclusive to highExclusive - 1: the app's random
// source in play, a seeded one in tests and simulations.
using UniformIntSource = std::function<int(int lowInclusive, int highExclusive)>;

class Deck {
public:
    explicit Deck(CardFactory& factory);

    int NUM_OF_DECK = 2;
    std::vector<std::string> mCardFaceValues{"2", "3", "4", "5", "6", "7", "8",
                                             "9", "10", "j", "q", "k", "a"};
    std::vector<std::string> mCardSymbols{"c", "s", "h", "d"};
    // The shoe, top first.
    std::vector<std::string> mDeck;
    int mDeckTopPtr = 0;

    // Receives the shoe's log lines; may stay empty.
    std::function<void(std::string_view)> mLog;

    // Empties the shoe and fills it in creation order: per deck the clubs, spades, hearts
    // and diamonds from Two to Ace, then that deck's printed joker.
    void createDeck();

    // A uniformly drawn permutation of 0 .. count-1 of the list; the list is not changed.
    template <typename Element>
    static std::vector<int> shuffleIndices(const std::vector<Element>& inputList,
                                           const UniformIntSource& random) {
        return shuffleIndices(inputList.size(), random);
    }
    // Draws until new: a drawn index already in the list is drawn again, so the order
    // depends on the random stream exactly as the peers of an online game expect.
    static std::vector<int> shuffleIndices(std::size_t count, const UniformIntSource& random);

    // Position i of the new shoe holds the entry that stood at inList[i]. A list that is
    // not a permutation of the shoe's positions (from a faulty peer) is refused and logged.
    bool updateDeck(const std::vector<int>& inList);

    // The next card of the shoe, or null when the shoe is exhausted.
    Card* getCard();
    // A card object without an identity.
    Card* getEmptyCard();
    // Writes the identity of a card string into card; false when it is not a card string.
    bool setCardValues(Card& card, std::string_view cardType);

private:
    void log(std::string_view text) const;

    CardFactory& mFactory;
};

}  // namespace velmora
