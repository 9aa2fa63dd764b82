// The seat record's hand list and mapping operations.
#include "cards/Player.h"

namespace velmora {

Player::Player() = default;

Player::Player(bool isAI) : mIsAI(isAI) {}

void Player::reset() {
    mCards.clear();
    mGroupedCards.clear();
}

void Player::addCard(Card* card) {
    mCards.push_back(card);
}

// A negative dropDestination becomes 0 before the cast, since -1 turned into std::size_t would be
// a huge index; a drop left of the first card thus lands in front of it.
void Player::addCard(int dropDestination, Card* srcCard) {
    const std::size_t index = dropDestination < 0 ? 0 : static_cast<std::size_t>(dropDestination);
    mCards.insert(index, srcCard);
}

void Player::discardCard(Card* go) {
    if (mCards.remove(go)) {
        return;
    }
    log("mCards doesn't contain game object");
    mGroupedCards.remove(go);
}

// Compares suit, face value and deck rather than addresses, so a Card built elsewhere finds the
// hand's own object. Null entries in the hand are passed over.
Card* Player::getCardGameObject(const Card& card) const {
    for (Card* candidate : mCards) {
        if (candidate != nullptr && candidate->mSymbol == card.mSymbol &&
            candidate->mFaceValue == card.mFaceValue && candidate->mDeck == card.mDeck) {
            return candidate;
        }
    }
    return nullptr;
}

CardList Player::getCardGameObjects(const CardList& cards) const {
    CardList objects;
    for (const Card* card : cards) {
        // A null is stored too, so entry i of the result answers entry i of cards.
        objects.push_back(card == nullptr ? nullptr : getCardGameObject(*card));
    }
    return objects;
}

std::string Player::cardsToString() const {
    std::string text;
    for (const Card* card : mCards) {
        text += card->toString();
    }
    return text;
}

void Player::log(std::string_view text) const {
    // Calling an empty std::function would throw, so without a receiver the line is dropped.
    if (mLog) {
        mLog(text);
    }
}

}  // namespace velmora
