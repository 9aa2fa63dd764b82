// What carries a card on the table: a component whose object is the card on screen (or
// the hand's placeholder while a card is carried). The card identity lives inside it, so
// a Card* the rules hand back leads to its scene object through Card::mHolder.
#pragma once

#include "cards/Card.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"

namespace velmora {

class CardHolder : public engine::Component {
public:
    CardHolder() { mCard.mHolder = this; }
    CardHolder(const CardHolder&) = delete;
    CardHolder& operator=(const CardHolder&) = delete;

    Card mCard;
};

// The scene object of a card; null for a card that no holder carries.
inline engine::SceneObject* objectOf(const Card* card) {
    if (card == nullptr || card->mHolder == nullptr) {
        return nullptr;
    }
    return &card->mHolder->object();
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
