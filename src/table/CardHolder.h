// What carries a card on the table: a component whose object is the card on screen (or
// the hand's placeholder while a card is carried). The card identity lives inside it,
// next to the card's view state; a Card* the rules hand back leads to its holder through
// the table's register of holders (holderOf), so the card itself knows nothing of the scene.
#pragma once

#include <vector>

#include "cards/Card.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"

namespace velmora {

class CardHolder : public engine::Component {
public:
    CardHolder();
    ~CardHolder() override;
    CardHolder(const CardHolder&) = delete;
    CardHolder& operator=(const CardHolder&) = delete;

    Card mCard;

    // View state of the card on the table.
    bool mIsFaceVisible = true;
    bool mIsFaceUpdated = false;
    bool mIsDeckCard = false;
    bool mIsPlayerCard = false;
    bool mOpenCard = false;
    bool mIsDraggable = true;
    bool mIsDiscardCard = false;
    bool mSelected = false;
    // Toggle state of a tap selection.
    bool mTapState = false;
};

// The holder carrying the card; null for a card that no holder carries (a plain card of
// the tools and tests, or none).
CardHolder* findHolder(const Card* card);
// Every holder made on this thread and not yet destroyed (the cards of every table the
// thread runs), in no particular order.
std::vector<CardHolder*> registeredHolders();

// The holder of a card the table carries: every card of the table's shoe has one.
CardHolder& holderOf(const Card& card);

// The scene object of a card; null for a card that no holder carries.
inline engine::SceneObject* objectOf(const Card* card) {
    CardHolder* holder = findHolder(card);
    return holder == nullptr ? nullptr : &holder->object();
}

// The card carried by an object, or null.
inline Card* cardOf(const engine::SceneObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    auto* holder = object->getComponent<CardHolder>();
    return holder == nullptr ? nullptr : &holder->mCard;
}

} // namespace velmora
