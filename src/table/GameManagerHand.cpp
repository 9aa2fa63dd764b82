// The local hand: selection, meld-aware sorting and relayout, groups formed in show mode
// with their coloured bars, and the switches that make cards draggable.
#include "table/GameManager.h"

#include <algorithm>
#include "table/TableTexts.h"

#include "engine/App.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "table/CardView.h"
#include "table/SceneSwitches.h"

namespace velmora {

// Keeps the order, grouping and on-screen places of the local seat's cards in step. A tap goes
// through selectCard into mSelectedCards; onGroup has the model accept that selection, and group()
// then turns it into melds, card positions and coloured bars. mCards holds the whole hand,
// mGroupedCards the cards in groups, and mGroupId ties a card to its group. Sorting or placing a
// card first dissolves the groups outside show mode, because both reorder mCards. After a change
// in the model's hand, followModelHand brings both lists back in line with it.
engine::Vector3 GameManager::handSlot(int k) const {
    const engine::SceneObject* hand = mPlayerTarget.get();
    const engine::Vector3 at = hand == nullptr ? engine::Vector3{} : hand->localPosition();
    return {INITIAL_POSX + static_cast<float>(CARD_DISTANCE * k), at.y + CARD_DISTANCE + 5.0f, at.z};
}

// Shares height and depth with handSlot but counts x from 70 instead of INITIAL_POSX, so grouped
// and loose cards with the same k can stand at different places.
engine::Vector3 GameManager::groupSlot(int k) const {
    engine::Vector3 slot = handSlot(k);
    slot.x = 70.0f + static_cast<float>(CARD_DISTANCE * k);
    return slot;
}

void GameManager::selectCard(engine::SceneObject& go) {
    Card* card = cardOf(&go);
    CardView* face = view(card);
    TablePlayer* local = getLocalPlayer();
    if (face == nullptr || local == nullptr || !context().mCardsSelectable ||
        !holderOf(*card).mIsPlayerCard) {
        return;
    }
    if (!mSelectedCards.empty()) {
        startRoutine(makeCardsDraggable(*local, false));
    }
    // In show mode taps add up to a selection of several cards, which onGroup needs; outside it
    // the code below keeps at most one card selected.
    if (inShowMode()) {
        startRoutine(makeCardsDraggable(*local, false));
        if (face->select()) {
            if (!mSelectedCards.contains(card)) {
                mSelectedCards.push_back(card);
            }
        } else {
            mSelectedCards.remove(card);
        }
        return;
    }
    // Read before the loop, which may toggle this very card off. Without the saved value a second
    // tap on a selected card would select it again instead of leaving nothing selected.
    const bool wasSelected = holderOf(*card).mSelected;
    for (Card* selected : mSelectedCards) {
        if (holderOf(*selected).mSelected) {
            if (CardView* other = view(selected)) {
                other->select();
            }
        }
    }
    mSelectedCards.clear();
    if (!wasSelected) {
        if (face->select()) {
            mSelectedCards.push_back(card);
        }
    }
    // A selection in a hand of NUM_OF_CARDS or fewer matches neither branch, so both buttons stay
    // as they were.
    if (!mSelectedCards.empty() && local->mCards.size() > NUM_OF_CARDS) {
        setActive(mShowBtn, true);
        setActive(mSortBtn, false);
    } else if (mSelectedCards.empty()) {
        setActive(mShowBtn, false);
        setActive(mSortBtn, true);
    }
    startRoutine(makeCardsDraggable(*local, mSelectedCards.empty()));
}

void GameManager::onSort() {
    setActive(mSortBtn, false);
    sort();
}

void GameManager::sort() {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr || local->mCards.empty()) {
        return;
    }
    // Has to come before the reorder: the groups and their bars describe the old order. In show
    // mode this call does nothing and the groups stay.
    dissolveHandGroups();
    local->sort();
    startRoutine(sortAndSwapCardPositions());
}

engine::Routine GameManager::sortAndSwapCardPositions() {
    TablePlayer* local = getLocalPlayer();
    engine::SceneObject* hand = mPlayerTarget.get();
    if (local == nullptr || hand == nullptr) {
        co_return;
    }
    for (std::size_t k = 0; k < local->mCards.size(); ++k) {
        // A card without an object is skipped but still uses up its k, so the cards after it keep
        // the slot that matches their index in mCards.
        engine::SceneObject* object = objectOf(local->mCards[k]);
        if (object == nullptr) {
            continue;
        }
        if (object->parent() == hand) {
            object->setSiblingIndex(k);
        }
        app().tweens().moveLocal(*object, handSlot(static_cast<int>(k)), 0.55);
        object->setActive(true);
    }
    if (local->mCards.size() > NUM_OF_CARDS) {
        context().mCardsSelectable = true;
    }
    if (holdsTurn(local->mID)) {
        startRoutine(makeCardsDraggable(*local, true));
    }
    co_await engine::nextFrame();
}

void GameManager::onGroup() {
    if (mSelectedCards.size() < 3) {
        startHint(TableTexts::GROUP_NEEDS_THREE, 2.5);
        return;
    }
    // The model is asked before anything on the table changes, so a refused group leaves the
    // layout untouched.
    if (!submitGroup(mSelectedCards)) {
        return; // the model's refusal is logged; the selection stays as it was
    }
    group();
    mSelectedCards.clear();
}

bool GameManager::submitGroup(const CardList& cards) {
    const TablePlayer* local = getLocalPlayer();
    if (local == nullptr || !submit(Move::group(local->mID, cardIds(cards)))) {
        return false;
    }
    // Nothing of a group goes to the other clients; settled at once, so no move of this
    // table waits to be sent because of it.
    mSession.settle();
    return true;
}

// Forms a group from mSelectedCards and lays the whole hand out again. The selected cards get id 0
// and go to the front of mGroupedCards, then every grouped id rises by one: the new group becomes
// 1 and an old group 1 becomes 2. With an empty selection it just rebuilds the melds, places and
// bars, which layOutHandAfterShow relies on.
void GameManager::group() {
    TablePlayer* local = getLocalPlayer();
    engine::SceneObject* hand = mPlayerTarget.get();
    if (local == nullptr || hand == nullptr) {
        return;
    }
    CardList& grouped = local->mGroupedCards;
    // Each card is inserted at the front, which reverses the order; reversing first cancels that.
    // Selected A, B, C are inserted as C, B, A and end up as A, B, C.
    std::reverse(mSelectedCards.begin(), mSelectedCards.end());
    for (Card* card : mSelectedCards) {
        // Taking one card out of an older group breaks up that whole group; its other members
        // become loose unless they are selected too.
        if (card->mGroupId > 0 && grouped.contains(card)) {
            ungroup(*local, card->mGroupId);
        }
        holderOf(*card).mSelected = false;
        holderOf(*card).mTapState = false;
        card->mGroupId = 0;
        grouped.remove(card);
        grouped.insert(0, card);
    }
    for (Card* card : grouped) {
        ++card->mGroupId;
        holderOf(*card).mSelected = false;
        holderOf(*card).mTapState = false;
    }
    local->mPlayerMelds.clear();
    std::size_t childPosition = 0;
    // Ascending ids put the newest group at the lowest sibling indices. Gaps left by dissolved
    // groups do no harm, since a number with fewer than three cards is skipped.
    for (int groupNumber = 0; groupNumber <= 12; ++groupNumber) {
        CardList members;
        for (Card* card : grouped) {
            if (card->mGroupId == groupNumber) {
                members.push_back(card);
            }
        }
        if (members.size() < 3) {
            continue;
        }
        Meld meld;
        for (Card* card : members) {
            meld.addCard(card);
            if (CardView* face = view(card)) {
                face->forceSelect(false);
            }
            if (engine::SceneObject* object = objectOf(card)) {
                object->setParent(hand, true);
                object->setSiblingIndex(childPosition++);
            }
        }
        local->mPlayerMelds.push_back(meld);
    }
    const int placed = static_cast<int>(childPosition);
    for (std::size_t k = 0; k < grouped.size(); ++k) {
        if (engine::SceneObject* object = objectOf(grouped[k])) {
            object->setLocalPosition(groupSlot(static_cast<int>(k)));
        }
    }
    // Loose cards carry on where the melds stopped: after two groups of three, the first loose
    // card takes sibling index 6 and handSlot(6).
    int i = placed;
    int ungrouped = 0;
    for (Card* card : local->mCards) {
        if (grouped.contains(card)) {
            continue;
        }
        if (engine::SceneObject* object = objectOf(card)) {
            object->setParent(hand, true);
            object->setSiblingIndex(static_cast<std::size_t>(i));
            object->setLocalPosition(handSlot(i));
        }
        card->mGroupId = -1;
        ++i;
        ++ungrouped;
    }
    // Must follow the layout, because the bars take their height from the hand's first child.
    addMeldStateImages(*local);
    // Counts the cards that are in groups: 13 cards with 3 loose give 10 and enable the button,
    // with 4 loose they give 9 and do not.
    setActive(mDeclareBtn, static_cast<int>(local->mCards.size()) - ungrouped >= 10);
}

// groupId is taken by value on purpose of the loop: callers pass a card's own mGroupId, which is
// set to -1 on the way. Walking backwards keeps the remaining indices right after a removal.
void GameManager::ungroup(TablePlayer& player, int groupId) {
    CardList& grouped = player.mGroupedCards;
    for (std::size_t i = grouped.size(); i > 0; --i) {
        Card* member = grouped[i - 1];
        if (member->mGroupId == groupId) {
            member->mGroupId = -1;
            grouped.remove(member);
        }
    }
}

engine::Color GameManager::getMeldColor(MeldState ms) const {
    switch (ms) {
    case MeldState::PURE_SEQ: return mPureSequenceColor;
    case MeldState::IMPURE_SEQ: return mImpureSeqColor;
    case MeldState::SET: return mSetColor;
    case MeldState::JOKER_MELD: return mJokerMeldColor;
    default: return mNonMeldColor;
    }
}

void GameManager::addMeldStateImages(TablePlayer& player) {
    // The old bars go before the early return, so none outlive a rebuild that finds no hand object
    // or no children.
    for (const engine::ObjectHandle& bar : mGroupImgs) {
        if (engine::SceneObject* object = bar.get()) {
            object->destroy();
        }
    }
    mGroupImgs.clear();
    engine::SceneObject* hand = mPlayerTarget.get();
    if (hand == nullptr || !mGroupBarTemplate || hand->childCount() == 0) {
        return;
    }
    const float y = hand->child(0).localPosition().y;
    engine::SceneObject* firstCard = player.mCards.empty() ? nullptr : objectOf(player.mCards[0]);
    const float z = firstCard == nullptr ? 0.0f : firstCard->localPosition().z;
    const bool allGrouped = player.mGroupedCards.size() == player.mCards.size();
    float x = 0.0f;
    for (std::size_t index = 0; index < player.mPlayerMelds.size(); ++index) {
        const Meld& meld = player.mPlayerMelds[index];
        engine::SceneObject& bar = mGroupBarTemplate(*hand);
        if (auto* image = bar.getComponent<engine::Image>()) {
            image->mColor = getMeldColor(player.isValidMeldGroup(meld));
        }
        bar.setLocalScale({1.0f, 1.0f, 1.0f});
        const int count = static_cast<int>(meld.getCardCount());
        // A group of three spans two card distances plus 85; one holding NUM_OF_CARDS counts the
        // full number of distances. The last bar is adjusted further when no card is loose.
        const int m = count == NUM_OF_CARDS ? count : count - 1;
        float width = static_cast<float>(CARD_DISTANCE * m + 85);
        if (index + 1 == player.mPlayerMelds.size() && allGrouped) {
            width += count == NUM_OF_CARDS ? -20.0f : 55.0f;
        }
        bar.setSize({width, 15.0f});
        bar.setName(meld.toString());
        // x is the bar's left end; objects are placed by their centre.
        bar.setLocalPosition({x + width / 2.0f, y - 25.0f, z});
        bar.setActive(true);
        mGroupImgs.emplace_back(&bar);
        // Bars go behind the cards in child order, so the sibling indices given out by group()
        // still hold.
        bar.setAsLastSibling();
        // The next bar starts 10 units before this one ends: with x at 0 and a width of 300, this
        // bar is centred at 150 and the next begins at 290.
        x += width - 10.0f;
    }
}

engine::Routine GameManager::makeCardsDraggable(TablePlayer& player, bool state) {
    for (Card* card : player.mCards) {
        holderOf(*card).mIsDraggable = state;
    }
    co_await engine::nextFrame();
}

engine::Routine GameManager::makeCardsDraggable(engine::SceneObject* go, bool state, bool delay) {
    // The handle is taken before the wait, since the object may be destroyed during it; the local
    // seat is looked up afterwards for the same reason. An empty handle exempts no card.
    engine::ObjectHandle except(go);
    if (delay) {
        co_await engine::wait(0.3);
    }
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr) {
        co_return;
    }
    for (Card* card : local->mCards) {
        engine::SceneObject* object = objectOf(card);
        if (object != nullptr && (!except || object != except.get())) {
            holderOf(*card).mIsDraggable = state;
        }
    }
}

int GameManager::placeInHand(Card* entry, int index) {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr || entry == nullptr) {
        return 0;
    }
    dissolveHandGroups();
    // Only the order is the table's to choose; a card the model does not give the seat
    // (the time-out discarded it while it was carried) stays out of the hand.
    const bool held = local->mCards.remove(entry);
    // Clamped after the removal, so the index refers to the hand without the carried card: 14
    // cards leave 13, and 13 then means the right-hand end.
    index = std::clamp(index, 0, static_cast<int>(local->mCards.size()));
    if (held) {
        local->addCard(index, entry);
    }
    return index;
}

void GameManager::followModelHand(const TableEvent& event) {
    const bool handChanged = event.mKind == TableEventKind::CardDrawn ||
                             event.mKind == TableEventKind::CardDiscarded ||
                             (event.mKind == TableEventKind::Shown && event.mCard.valid());
    if (!handChanged) {
        return;
    }
    if (TablePlayer* player = getPlayer(event.mSeat)) {
        followModelHand(*player);
    }
}

// Keeps the player's own card order while matching the model's contents: a shown hand 5, 2, 9
// against a model hand 7, 2, 9 becomes 2, 9, 7. A seat unknown to the model ends with both lists
// empty. Melds and card objects are not touched here.
void GameManager::followModelHand(TablePlayer& player) {
    const SeatState* seat = model().seat(player.mID);
    const auto heldByModel = [seat](const Card* card) {
        return seat != nullptr && card != nullptr &&
               std::find(seat->mHand.begin(), seat->mHand.end(), cardIdOf(*card)) != seat->mHand.end();
    };
    CardList shown;
    for (Card* card : player.mCards) {
        if (heldByModel(card)) {
            shown.push_back(card);
        }
    }
    CardList grouped;
    for (Card* card : player.mGroupedCards) {
        if (heldByModel(card)) {
            grouped.push_back(card);
        }
    }
    if (seat != nullptr && mCardFactory) {
        for (const CardId id : seat->mHand) {
            Card* card = mCardFactory->cardObject(id);
            if (card != nullptr && !shown.contains(card)) {
                shown.push_back(card);
            }
        }
    }
    player.mCards = std::move(shown);
    player.mGroupedCards = std::move(grouped);
}

void GameManager::makeDiscardAndDeckCardsDraggable(bool state) {
    if (Card* open = pileTop()) {
        holderOf(*open).mIsDraggable = state;
    }
    if (engine::SceneObject* stock = mDeck.get()) {
        for (const auto& child : stock->children()) {
            if (Card* card = cardOf(child.get())) {
                holderOf(*card).mIsDraggable = state;
            }
        }
    }
    // Set separately, so the next stock card is covered even if it is not among the children of
    // mDeck.
    if (Card* next = stockTop()) {
        holderOf(*next).mIsDraggable = state;
    }
}

} // namespace velmora
