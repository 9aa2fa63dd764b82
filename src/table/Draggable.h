// Turns the pointer's drags on a card into the table's moves: rearranging the hand,
// drawing the stock's top card or the open discard card into the hand, discarding a hand
// card by dragging it out of the hand area. While a hand or discard card is carried, an
// invisible placeholder keeps its place in the hand row so the other cards make room; it
// holds a slot of the row, never a place in the hand's list of cards.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PointerHandlers.h"
#include "engine/Vector.h"

namespace velmora {

class GameManager;
class Card;
class CardHolder;

class Draggable : public engine::Component, public engine::DragHandler {
public:
    static constexpr float PLACEHOLDER_WIDTH = 165.0f;
    static constexpr float PLACEHOLDER_HEIGHT = 208.0f;

    engine::ObjectHandle parentToReturnTo;
    engine::ObjectHandle placeholderParent;
    engine::ObjectHandle playerCardsTarget; // the hand drop area
    bool mDraggingBegun = false;
    // The table the card lies on, set by the table's card factory; none: drags do nothing.
    engine::Handle<GameManager> mTable;
    engine::ObjectHandle placeholder;

    void onBeginDrag(const engine::PointerEvent& event) override;
    void onDrag(const engine::PointerEvent& event) override;
    void onEndDrag(const engine::PointerEvent& event) override;

    bool isInPlayerArea() const;
    void handleDiscardOrPlayerCardDrag();
    void realignCards();
    void handleEndDrag();
    void handlePlayerCard(Card& card);
    void handleDiscardCard(Card& card);
    void handleDeckCard(Card& card);
    void removePlaceHolder();
    // The stock's card into the hand; false when the table refuses the draw.
    bool addCardToPlayerCards(engine::SceneObject& card);
    void moveCardBacktoDeck(engine::SceneObject& card);
    void moveCardBackToDiscardArea(engine::SceneObject& card);
    // Ends a drag in progress as a refused one: the card goes back to where it was taken
    // from (its hand slot, the discard pile or the stock) and the rest of the gesture is
    // ignored. The table calls it when the turn is taken over while a card is carried.
    void cancelDrag();

private:
    GameManager* table() const;
    CardHolder& cardHolder() const;
    Card& card() const;
    bool isLocalTurn() const;
    void createPlaceholder(engine::SceneObject& parent);
    void setCatchesHits(bool catches);
    void returnToHandAtPlaceholder();
    void returnToHandAt(int index);
    int placeholderIndex() const;
    // The placeholder takes a slot of the hand row (the row's layout counts it).
    void holdSlotInRow();

    bool mPlaceholderInRow = false;

    engine::Vector2 mPointer;
};

} // namespace velmora
