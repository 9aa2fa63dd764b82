// Drag and drop of hand, discard and stock cards.
#include "table/Draggable.h"

#include "engine/App.h"
#include "engine/CanvasGroup.h"
#include "engine/HitTest.h"
#include "engine/SceneObject.h"
#include "profile/GameContext.h"
#include "table/CardHolder.h"
#include "table/GameManager.h"

#include <algorithm>

namespace velmora {

namespace {

// Keeps a slot of the hand row while a card is carried. It is a child of the row like the
// cards (the row's layout counts it), but never an entry of the hand's list of cards.
class HandPlaceholder final : public CardHolder {};

int clampIndex(int index, int low, int high) {
    return std::clamp(index, low, high);
}

} // namespace

// Comes back null when no table was set or the handle no longer resolves, so callers that can run
// without a table test the result first.
GameManager* Draggable::table() const {
    return mTable.get();
}

// Dereferences the lookup without a test: a Draggable must sit on an object that also carries a
// CardHolder.
CardHolder& Draggable::cardHolder() const {
    return *object().getComponent<CardHolder>();
}

Card& Draggable::card() const {
    return cardHolder().mCard;
}

// False without a table or a local seat, so a card that may move just in turn then stays put.
bool Draggable::isLocalTurn() const {
    GameManager* manager = table();
    TablePlayer* local = manager == nullptr ? nullptr : manager->getLocalPlayer();
    return local != nullptr && manager->holdsTurn(local->mID);
}

// Tests the last stored pointer position, not the card's own place. The drag handlers must
// therefore write mPointer before anything asks this. Without a drop area the answer is false, and
// a drop counts as outside the hand.
bool Draggable::isInPlayerArea() const {
    engine::SceneObject* area = playerCardsTarget.get();
    return area != nullptr && engine::containsPoint(*area, mPointer);
}

// The canvas group is added on first need and reused afterwards, so repeated calls just flip its
// flag.
void Draggable::setCatchesHits(bool catches) {
    auto* group = object().getComponent<engine::CanvasGroup>();
    if (group == nullptr) {
        group = &object().addComponent<engine::CanvasGroup>();
    }
    group->mBlocksHits = catches;
}

void Draggable::createPlaceholder(engine::SceneObject& parent) {
    engine::SceneObject& made = app().createObject("placeholder", &parent);
    made.setSize({PLACEHOLDER_WIDTH, PLACEHOLDER_HEIGHT});
    made.setLocalScale({1.0f, 1.0f, 1.0f});
    made.addComponent<HandPlaceholder>();
    placeholder = made;
}

// Without a placeholder the answer is NUM_OF_CARDS - 1, the last slot of a hand of NUM_OF_CARDS
// cards. Read the index before removePlaceHolder, or this default replaces the real slot.
int Draggable::placeholderIndex() const {
    engine::SceneObject* holder = placeholder.get();
    return holder == nullptr ? NUM_OF_CARDS - 1 : static_cast<int>(holder->siblingIndex());
}

void Draggable::onBeginDrag(const engine::PointerEvent& event) {
    GameManager* manager = table();
    Card& dragged = card();
    // A refused start leaves mDraggingBegun as it was. For a card at rest that is false, so the
    // move and end events of the same gesture are ignored too.
    if (manager == nullptr || mDraggingBegun || !cardHolder().mIsDraggable) {
        return;
    }
    if (cardHolder().mIsDiscardCard && &dragged != manager->pileTop()) {
        return; // a card under the pile's top is never taken
    }
    mDraggingBegun = true;
    mPointer = event.mPosition;
    // The drop area is looked up on the first drag and then kept. The hand row itself stands in
    // when the table has no separate area.
    if (!playerCardsTarget) {
        playerCardsTarget = manager->mPlayerDropArea ? manager->mPlayerDropArea : manager->mPlayerTarget;
    }
    engine::SceneObject& self = object();
    engine::SceneObject* parent = self.parent();
    if (cardHolder().mIsPlayerCard || cardHolder().mIsDiscardCard) {
        if (cardHolder().mIsPlayerCard) {
            TablePlayer* local = manager->getLocalPlayer();
            // With a card already drawn, the lifted card may become the discard, so it is selected
            // as it is picked up.
            if (local != nullptr && manager->hasDrawn(local->mID)) {
                manager->selectCard(self);
            }
            startRoutine(manager->makeCardsDraggable(&self, false, false));
        }
        // A hand card leaves its placeholder in the row it came from. A discard card gets one in
        // the local hand row, because that is where it would land.
        engine::SceneObject* holderParent =
            cardHolder().mIsPlayerCard ? parent : manager->mPlayerTarget.get();
        // Nothing has been reparented yet, so clearing the flag is enough to drop the gesture.
        if (holderParent == nullptr) {
            mDraggingBegun = false;
            return;
        }
        createPlaceholder(*holderParent);
        parentToReturnTo = parent;
        placeholderParent = holderParent;
        // Moving up to the grandparent takes the card out of the row's children. The placeholder
        // then stands for it there, and sibling indexes in the row no longer count the card.
        if (parent != nullptr && parent->parent() != nullptr) {
            self.setParent(parent->parent(), true);
        }
        engine::SceneObject& holder = *placeholder;
        // Lifted, the card is drawn above everything of the hand: its new child position
        // counts as past the hand's last child, so the placeholder starts last.
        const int newIndex = static_cast<int>(std::max(self.siblingIndex(), holderParent->childCount()));
        // For a hand card the placeholder also starts at the position of an existing child, so it
        // does not slide in from elsewhere. If the row has 13 children and the card's new sibling
        // index is 2, newIndex is 13, and the clamp brings k down to at most NUM_OF_CARDS - 1
        // before the child is read.
        if (cardHolder().mIsPlayerCard) {
            const int k = clampIndex(newIndex, 0, NUM_OF_CARDS - 1);
            if (static_cast<std::size_t>(k) < holderParent->childCount()) {
                holder.setLocalPosition(holderParent->child(static_cast<std::size_t>(k)).localPosition());
            }
        }
        holder.setSiblingIndex(static_cast<std::size_t>(newIndex));
    } else if (cardHolder().mIsDeckCard) {
        // A stock card gets no placeholder: the hand makes no room for it while it is carried, and
        // removePlaceHolder finds nothing to remove at its drop.
        parentToReturnTo = parent;
        placeholderParent = parent;
        if (parent != nullptr && parent->parent() != nullptr) {
            self.setParent(parent->parent(), true);
        }
    }
    // While carried, the card lets pointer hits through to what lies beneath it. The paths that
    // end a drag must switch this back on, or the card could not be picked up again.
    setCatchesHits(false);
    // Gives the table a handle to the carried card, through which it can reach cancelDrag.
    manager->mCarriedCard = engine::Handle<Draggable>(this);
}

void Draggable::onDrag(const engine::PointerEvent& event) {
    if (!mDraggingBegun) {
        return;
    }
    mPointer = event.mPosition;
    const CardHolder& dragged = cardHolder();
    const engine::Vector3 follow{event.mPosition.x, event.mPosition.y, 0.0f};
    // A stock card follows the pointer in the local turn alone, and returns here because it has no
    // slot in the row to update.
    if (dragged.mIsDeckCard && !dragged.mIsPlayerCard) {
        if (isLocalTurn()) {
            object().setPosition(follow);
        }
        return;
    }
    // Hand cards can be rearranged out of turn, while an open discard card follows the pointer
    // just in the local turn.
    if (dragged.mIsPlayerCard || isLocalTurn()) {
        object().setPosition(follow);
    }
    if (dragged.mIsPlayerCard || dragged.mIsDiscardCard) {
        handleDiscardOrPlayerCardDrag();
    }
}

// Finds the first child of the row lying to the right of the carried card and puts the placeholder
// before it. Outside the hand area the placeholder keeps its last slot, which is where a refused
// discard goes back to.
void Draggable::handleDiscardOrPlayerCardDrag() {
    GameManager* manager = table();
    engine::SceneObject* holder = placeholder.get();
    engine::SceneObject* holderParent = placeholderParent.get();
    TablePlayer* local = manager == nullptr ? nullptr : manager->getLocalPlayer();
    if (!isInPlayerArea() || holder == nullptr || holderParent == nullptr || local == nullptr) {
        return;
    }
    const float carriedX = object().position().x;
    const int childCount = static_cast<int>(holderParent->childCount());
    int index = childCount;
    for (int i = 0; i < childCount; ++i) {
        if (holderParent->child(static_cast<std::size_t>(i)).position().x > carriedX) {
            index = i;
            // The placeholder is itself a child, so moving it right shifts the children it passes
            // one place left. With children at x 0, 100 (the placeholder), 200 and 300 and the
            // card at 250, the first child to the right is 3; as the placeholder is at 1, the
            // index becomes 2, between 200 and 300.
            if (static_cast<int>(holder->siblingIndex()) < i) {
                --index;
            }
            break;
        }
    }
    if (index >= 1 && index < NUM_OF_CARDS) {
        holdSlotInRow();
        holder->setSiblingIndex(static_cast<std::size_t>(index));
    } else {
        mPlaceholderInRow = false;
        if (index <= 0) {
            holdSlotInRow();
            holder->setAsFirstSibling();
            realignCards();
            return;
        }
        // With further cards beyond this index, the placeholder stays where it is and its slot
        // stays uncounted until a later move claims one through holdSlotInRow.
        if (index >= NUM_OF_CARDS && index < static_cast<int>(local->mCards.size())) {
            return;
        }
        holdSlotInRow();
        holder->setAsLastSibling();
    }
    realignCards();
}

void Draggable::holdSlotInRow() {
    mPlaceholderInRow = true;
    if (GameManager* manager = table()) {
        manager->dissolveHandGroups(); // the hand's order changes under its groups
    }
}

// Slides the row's children to the table's slots by sibling order, so sibling indexes must be
// settled before this is called.
void Draggable::realignCards() {
    GameManager* manager = table();
    engine::SceneObject* holderParent = placeholderParent.get();
    TablePlayer* local = manager == nullptr ? nullptr : manager->getLocalPlayer();
    engine::SceneObject* hand = manager == nullptr ? nullptr : manager->mPlayerTarget.get();
    if (holderParent == nullptr || local == nullptr || hand == nullptr) {
        return;
    }
    // A lifted hand card is still in the hand's list but no longer a child of the row. With 13
    // cards and one lifted, the list plus the placeholder gives 14 slots, while the row has 12
    // cards and the placeholder, 13 children. Taking the smaller number keeps child(k) in range.
    const std::size_t slots = local->mCards.size() + (mPlaceholderInRow ? 1 : 0);
    const std::size_t count = std::min(slots, hand->childCount());
    for (std::size_t k = 0; k < count; ++k) {
        app().tweens().moveLocal(hand->child(k), manager->handSlot(static_cast<int>(k)), 0.35);
    }
}

void Draggable::onEndDrag(const engine::PointerEvent& event) {
    if (!mDraggingBegun) {
        return;
    }
    // Stored first, because the drop handlers decide between hand and table by isInPlayerArea,
    // which reads it.
    mPointer = event.mPosition;
    handleEndDrag();
}

void Draggable::handleEndDrag() {
    GameManager* manager = table();
    if (manager != nullptr) {
        // Cleared before the handlers run, so their realignCards counts the hand's cards without
        // an extra slot.
        mPlaceholderInRow = false;
        Card& dragged = card();
        // The flags are read at the drop, not remembered from the lift, so a card whose location
        // changed during the drag is handled by where it belongs now.
        if (cardHolder().mIsPlayerCard) {
            handlePlayerCard(dragged);
        } else if (cardHolder().mIsDiscardCard) {
            handleDiscardCard(dragged);
        } else if (cardHolder().mIsDeckCard) {
            handleDeckCard(dragged);
        } else {
            removePlaceHolder();
            setCatchesHits(true);
        }
    }
    mDraggingBegun = false;
}

void Draggable::cancelDrag() {
    if (!mDraggingBegun) {
        return;
    }
    // Cleared before the card is moved, and before the test for a table, so the pointer's
    // remaining events find no drag under way.
    mDraggingBegun = false;
    GameManager* manager = table();
    if (manager == nullptr) {
        return;
    }
    mPlaceholderInRow = false;
    Card& dragged = card();
    if (cardHolder().mIsPlayerCard) {
        // Back to the slot it was lifted from, not to where the pointer happens to be.
        TablePlayer* local = manager->getLocalPlayer();
        // The hand's list keeps the card at its old place during the drag, so its index there is
        // the slot it was lifted from.
        const int lifted = local == nullptr ? 0 : static_cast<int>(local->mCards.indexOf(&dragged));
        removePlaceHolder();
        returnToHandAt(lifted);
        realignCards();
        return;
    }
    removePlaceHolder();
    if (cardHolder().mIsDiscardCard) {
        moveCardBackToDiscardArea(object());
        realignCards();
    } else if (cardHolder().mIsDeckCard) {
        moveCardBacktoDeck(object());
    }
    setCatchesHits(true);
}

void Draggable::returnToHandAtPlaceholder() {
    const int index = placeholderIndex();
    removePlaceHolder();
    returnToHandAt(index);
}

void Draggable::returnToHandAt(int index) {
    GameManager* manager = table();
    TablePlayer* local = manager->getLocalPlayer();
    Card& dragged = card();
    if (local != nullptr) {
        // The table answers with the index the card really got, which can differ from the one
        // asked for. Sibling order and position below both use that answer, keeping the row in
        // step with the list.
        index = manager->placeInHand(&dragged, index);
    }
    // The handle may have gone empty during the drag; the parent of the hand's first card then
    // serves as the row.
    engine::SceneObject* parent = parentToReturnTo.get();
    if (parent == nullptr && local != nullptr && !local->mCards.empty()) {
        parent = objectOf(local->mCards[0])->parent();
    }
    setCatchesHits(true);
    if (parent != nullptr) {
        object().setParent(parent, true);
        object().setSiblingIndex(static_cast<std::size_t>(index));
    }
    object().setLocalPosition(manager->handSlot(index));
}

void Draggable::handlePlayerCard(Card& dragged) {
    GameManager* manager = table();
    // The turn ran out while the card was carried, so it goes back to the hand even if dropped
    // outside. The flag is used up here, and the next drop is judged normally.
    if (manager->mTurnTimedOut) {
        returnToHandAtPlaceholder();
        realignCards();
        manager->mTurnTimedOut = false;
        return;
    }
    if (isInPlayerArea()) {
        returnToHandAtPlaceholder();
    } else {
        // Out of the hand: a discard, if the table takes it; else back to its slot.
        const int index = placeholderIndex();
        removePlaceHolder();
        setCatchesHits(true);
        if (!manager->discardPlayerCard(&dragged)) {
            returnToHandAt(index);
        }
    }
    realignCards();
    // Started on the table rather than on this card, unlike the routine begun when the card was
    // lifted.
    manager->startRoutine(manager->makeCardsDraggable(nullptr, true, true));
    TablePlayer* first = manager->mPlayers.empty() ? nullptr : manager->mPlayers.front().get();
    // More than NUM_OF_CARDS cards means a drawn card still has to be discarded, so cards become
    // selectable for that, as they do in show mode.
    if ((first != nullptr && first->mCards.size() > NUM_OF_CARDS) || manager->inShowMode()) {
        manager->context().mCardsSelectable = true;
    }
}

void Draggable::handleDiscardCard(Card& dragged) {
    GameManager* manager = table();
    TablePlayer* local = manager->getLocalPlayer();
    manager->context().mCardsSelectable = false;
    const bool turn = local != nullptr && manager->holdsTurn(local->mID);
    // Read before the placeholder is removed; it tells the table which slot the player aimed at.
    const int index = placeholderIndex();
    if (isInPlayerArea()) {
        removePlaceHolder();
        if (manager->takeOpenCardIntoHand(&dragged, index)) {
            engine::SceneObject* hand = manager->mPlayerTarget.get();
            if (placeholderParent.get() == nullptr && !local->mCards.empty()) {
                hand = objectOf(local->mCards[0])->parent();
            }
            setCatchesHits(true);
            // The slot is looked up again in the list instead of reusing index, since the table
            // decides where the card goes.
            const int slot = static_cast<int>(local->mCards.indexOf(&dragged));
            if (hand != nullptr) {
                object().setParent(hand, true);
                object().setSiblingIndex(static_cast<std::size_t>(slot));
            }
            object().setLocalPosition(manager->handSlot(slot));
            realignCards();
            return;
        }
    }
    // Reached by a drop outside the hand and by a refused take. In the second case the placeholder
    // is already gone and this call returns at once.
    removePlaceHolder();
    moveCardBackToDiscardArea(object());
    if (turn) {
        realignCards();
    }
    setCatchesHits(true);
    manager->startRoutine(manager->makeCardsDraggable(nullptr, true, true));
}

void Draggable::handleDeckCard(Card& dragged) {
    (void)dragged;
    GameManager* manager = table();
    // No slot is passed on for a stock card, so the table picks its place in the hand. A refusal
    // falls through to the same return as a drop outside.
    if (isInPlayerArea()) {
        removePlaceHolder();
        if (addCardToPlayerCards(object())) {
            setCatchesHits(true);
            return;
        }
    }
    removePlaceHolder();
    moveCardBacktoDeck(object());
    setCatchesHits(true);
    manager->startRoutine(manager->makeCardsDraggable(nullptr, true, true));
}

void Draggable::removePlaceHolder() {
    engine::SceneObject* holder = placeholder.get();
    if (holder == nullptr) {
        return;
    }
    // When card and placeholder share a parent, the card takes over the placeholder's sibling
    // index before that index is lost.
    if (holder->parent() == object().parent()) {
        object().setSiblingIndex(holder->siblingIndex());
    }
    setCatchesHits(true);
    mPlaceholderInRow = false;
    // Destroyed at once rather than later, because callers go on to set sibling indexes and count
    // the row's children, and a leftover placeholder would shift both.
    app().scene().destroyNow(*holder);
    placeholder.reset();
}

bool Draggable::addCardToPlayerCards(engine::SceneObject& cardObject) {
    GameManager* manager = table();
    // The row is realigned just after an accepted draw; on a refusal nothing has changed and the
    // caller sends the card back.
    if (!manager->addToPlayerCard(cardOf(&cardObject))) {
        return false;
    }
    realignCards();
    return true;
}

void Draggable::moveCardBacktoDeck(engine::SceneObject& cardObject) {
    table()->moveCardBackToDeck(cardOf(&cardObject));
}

void Draggable::moveCardBackToDiscardArea(engine::SceneObject& cardObject) {
    table()->moveCardToDiscardArea(cardOf(&cardObject));
}

} // namespace velmora
