// Building, reordering and drawing from the shoe.
#include "cards/Deck.h"

#include "cards/ShoeString.h"

namespace velmora {

Deck::Deck(CardFactory& factory) : mFactory(factory) {}

// With the default lists each deck gives 4 * 13 + 1 = 53 entries, so two decks make 106. Entries
// look like "10,s, 1" and "0,0,1", the form readCardString takes apart. The index lists passed to
// updateDeck refer to positions in this order, so changing it changes which cards a given list
// deals.
void Deck::createDeck() {
    mDeck.clear();
    mDeckTopPtr = 0;
    for (int deck = 0; deck < NUM_OF_DECK; ++deck) {
        const std::string deckText = std::to_string(deck);
        for (const std::string& symbol : mCardSymbols) {
            for (const std::string& face : mCardFaceValues) {
                mDeck.push_back(face + "," + symbol + ", " + deckText);
            }
        }
        mDeck.push_back("0,0," + deckText);
    }
}

// For count 3 the draws 2, 2, 0, 1 give the list 2, 0, 1: the second 2 is used up without effect.
// Draws outside the range are skipped too. The loop ends only when each index has come up, so the
// source must be able to produce them all; a count of 0 returns without drawing.
std::vector<int> Deck::shuffleIndices(std::size_t count, const UniformIntSource& random) {
    std::vector<int> indices;
    indices.reserve(count);
    std::vector<bool> taken(count, false);
    const int upper = static_cast<int>(count);
    while (indices.size() < count) {
        const int drawn = random(0, upper);
        if (drawn < 0 || drawn >= upper) {
            continue;
        }
        if (!taken[static_cast<std::size_t>(drawn)]) {
            taken[static_cast<std::size_t>(drawn)] = true;
            indices.push_back(drawn);
        }
    }
    return indices;
}

bool Deck::updateDeck(const std::vector<int>& inList) {
    log("updateDeck: " + std::to_string(inList.size()));
    if (inList.size() != mDeck.size()) {
        log("updateDeck: the index list does not match the shoe of " +
            std::to_string(mDeck.size()));
        return false;
    }
    // The sizes are equal by now, so in-range indices without a repeat must cover each position
    // once. The whole list is checked before mDeck is touched, and a refused list leaves the shoe
    // as it was.
    std::vector<bool> seen(mDeck.size(), false);
    for (const int index : inList) {
        if (index < 0 || index >= static_cast<int>(mDeck.size()) ||
            seen[static_cast<std::size_t>(index)]) {
            log("updateDeck: the index list is not a permutation");
            return false;
        }
        seen[static_cast<std::size_t>(index)] = true;
    }
    std::vector<std::string> reordered;
    reordered.reserve(mDeck.size());
    // A shoe of x, y, z with the list 2, 0, 1 becomes z, x, y. The entries go into a second vector
    // because writing in place would overwrite ones still to be read.
    for (const int index : inList) {
        reordered.push_back(mDeck[static_cast<std::size_t>(index)]);
    }
    mDeck = std::move(reordered);
    return true;
}

Card* Deck::getCard() {
    // Tested before the factory is called, so an exhausted shoe creates no card object.
    if (mDeckTopPtr < 0 || mDeckTopPtr >= static_cast<int>(mDeck.size())) {
        return nullptr;
    }
    Card* card = mFactory.createCard();
    setCardValues(*card, mDeck[static_cast<std::size_t>(mDeckTopPtr)]);
    // Drawn entries stay in mDeck; this position alone separates them from the cards still to
    // come.
    ++mDeckTopPtr;
    return card;
}

Card* Deck::getEmptyCard() {
    return mFactory.createCard();
}

bool Deck::setCardValues(Card& card, std::string_view cardType) {
    if (!readCardString(card, cardType)) {
        log("setCardValues: not a card string: " + std::string(cardType));
        return false;
    }
    // The factory hears of the card only after its identity has been written, and not at all when
    // the string was refused.
    mFactory.onCardValuesSet(card, cardType);
    return true;
}

void Deck::log(std::string_view text) const {
    if (mLog) {
        mLog(text);
    }
}

}  // namespace velmora
