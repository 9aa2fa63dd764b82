// Where the shoe gets its card objects. The table supplies a factory whose cards live on
// scene objects; tools and tests use PlainCardFactory.
#pragma once

#include "cards/Card.h"

#include <cstddef>
#include <deque>
#include <string_view>

namespace velmora {

class CardFactory {
public:
    virtual ~CardFactory() = default;

    // A new card without an identity; the factory keeps it alive.
    virtual Card* createCard() = 0;

    // Called after the shoe wrote an identity into card, so the face can be painted and the
    // object named.
    virtual void onCardValuesSet(Card& card, std::string_view cardType) {
        (void)card;
        (void)cardType;
    }
};

// Owns plain cards; addresses stay valid until clear() (a deque never moves its elements).
class PlainCardFactory final : public CardFactory {
public:
    Card* createCard() override { return &mCards.emplace_back(); }

    std::size_t count() const { return mCards.size(); }
    void clear() { mCards.clear(); }

private:
    std::deque<Card> mCards;
};

}  // namespace velmora
