// The HINT button: the local hand grouped as the exact arranger's best declaration, the
// groups formed the way GROUP forms them, and with a show at hand the closing card
// selected. The computer seats never ask: they keep their own policy.
#include "table/GameManager.h"
#include "table/TableTexts.h"

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "table/CardView.h"
#include "table/SceneSwitches.h"

namespace velmora {

namespace {

constexpr double CAN_SHOW_HINT_SECONDS = 4.0;

} // namespace

bool GameManager::canHint() const {
    const TablePlayer* local = getLocalPlayer();
    if (local == nullptr || handDown(local->mID) || gameOver() || dealing()) {
        return false;
    }
    const bool handReady = inShowMode()
                               ? local->mCards.size() == NUM_OF_CARDS
                               : holdsTurn(local->mID) && local->mCards.size() == NUM_OF_CARDS + 1;
    if (!handReady) {
        return false;
    }
    // A hint lays the cards out at once: not while one of them is still moving (a drawn
    // card landing, a sort under way), whose flight would end in the old place.
    for (const Card* card : local->mCards) {
        const engine::SceneObject* object = objectOf(card);
        if (object != nullptr && app().tweens().isTweening(*object)) {
            return false;
        }
    }
    return true;
}

void GameManager::onHint() {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr || !canHint()) {
        return;
    }
    if (!mArranger) {
        mArranger = std::make_unique<HandArranger>(mJokers);
    }
    const Arrangement best = mArranger->arrange(local->mCards);
    const std::size_t placed = countCards(best.mGroups) + best.mLoose.getCardCount() +
                               (best.mSetAside != nullptr ? 1u : 0u);
    if (placed != local->mCards.size()) {
        app().log().info("table: the arranger placed {} of the {} cards; no hint",
                         placed, local->mCards.size());
        return;
    }

    clearSelection();
    for (Card* card : local->mGroupedCards) {
        card->mGroupId = -1;
    }
    local->mGroupedCards.clear();
    // The hand in the answer's order: the groups, the loose cards, the card to put down.
    CardList ordered;
    for (const Meld& group : best.mGroups) {
        ordered.append(group.mCards);
    }
    ordered.append(best.mLoose.mCards);
    if (best.mSetAside != nullptr) {
        ordered.push_back(best.mSetAside);
    }
    local->mCards = ordered;
    // GROUP puts the newest group first, so the last group is formed first; each is the
    // person's group move, as if the cards had been selected and grouped by hand.
    for (std::size_t index = best.mGroups.size(); index > 0; --index) {
        mSelectedCards = best.mGroups[index - 1].mCards;
        if (!submitGroup(mSelectedCards)) {
            break;
        }
        group();
    }
    mSelectedCards.clear();
    if (best.mGroups.empty()) {
        group();
    }
    if (!inShowMode()) {
        setActive(mDeclareBtn, false);
        if (best.mDeclare && best.mSetAside != nullptr) {
            if (engine::SceneObject* closing = objectOf(best.mSetAside)) {
                selectCard(*closing);
            }
            startHint(TableTexts::CAN_SHOW_NOW, CAN_SHOW_HINT_SECONDS);
        }
    }
}

void GameManager::dissolveHandGroups() {
    TablePlayer* local = getLocalPlayer();
    if (inShowMode() || local == nullptr || local->mGroupedCards.empty()) {
        return;
    }
    for (Card* card : local->mGroupedCards) {
        card->mGroupId = -1;
    }
    local->mGroupedCards.clear();
    local->mPlayerMelds.clear();
    for (const engine::ObjectHandle& bar : mGroupImgs) {
        if (engine::SceneObject* object = bar.get()) {
            object->destroy();
        }
    }
    mGroupImgs.clear();
    setActive(mDeclareBtn, false);
}

void GameManager::layOutHandAfterShow(Card* closingCard) {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr || local->mGroupedCards.empty()) {
        startRoutine(sortAndSwapCardPositions());
        return;
    }
    if (closingCard != nullptr && local->mGroupedCards.contains(closingCard)) {
        ungroup(*local, closingCard->mGroupId);
    }
    // GROUP with nothing selected lays the groups out again and redraws their bars.
    mSelectedCards.clear();
    group();
}

} // namespace velmora
