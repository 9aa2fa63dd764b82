// The turn cycle: who plays next, the local player's draws and discards, the discard pile,
// cards sent back after a refused drag, other players' moves reported by the network, the
// turn timers and their time-out, and the hint and turn banners.
#include "table/GameManager.h"
#include "table/CardLocation.h"

#include "engine/App.h"
#include "engine/CanvasGroup.h"
#include "engine/SceneObject.h"
#include "table/CardView.h"
#include "table/SceneSwitches.h"
#include "table/Draggable.h"
#include "table/TableTexts.h"
#include "table/Timer.h"
#include "table/TraceWriter.h"
#include "engine/TextLabel.h"
#include "ui/Toast.h"

namespace velmora {

namespace {

// How long the hint that the time-out played the turn stays, as other short hints do.
constexpr double TURN_PLAYED_HINT_SECONDS = 2.5;

// Adds the group on first use, so callers can set the opacity straight away; later calls find the
// same component again.
engine::CanvasGroup& canvasGroupOf(engine::SceneObject& object) {
    if (auto* group = object.getComponent<engine::CanvasGroup>()) {
        return *group;
    }
    return object.addComponent<engine::CanvasGroup>();
}

} // namespace

// Skips a banner whose object is gone. The text goes to the banner's Toast if it has one, else to
// the label on its child named "text"; a banner with neither is left as it is.
void GameManager::setBannerText(const engine::ObjectHandle& handle, const std::string& text) {
    engine::SceneObject* banner = handle.get();
    if (banner == nullptr) {
        return;
    }
    if (auto* toast = banner->getComponent<Toast>()) {
        toast->setText(text);
    } else if (engine::SceneObject* label = banner->find("text")) {
        if (auto* textLabel = label->getComponent<engine::TextLabel>()) {
            textLabel->mText = text;
        }
    }
}

// The holder flags are reset even for a card that has no view at the moment, so none stays marked
// after the list is emptied.
void GameManager::clearSelection() {
    for (Card* selected : mSelectedCards) {
        if (CardView* face = view(selected)) {
            face->forceSelect(false);
        }
        holderOf(*selected).mSelected = false;
        holderOf(*selected).mTapState = false;
    }
    mSelectedCards.clear();
}

// The draw, discard and turn methods here test this result before they move any card in the scene,
// so a refused move leaves the cards where they were.
MoveResult GameManager::submit(const Move& move) {
    return mSession.submit(move);
}

// Only counts and logs; play goes on with what the model decided.
void GameManager::reportDisagreement(const std::string& what) {
    ++mModelDisagreements;
    app().log().error("table model: {}", what);
}

// A draw from the stock does not name its card, so the model picks it while the scene moves its
// own top card. Comparing the first event with that card shows whether the two still agree. A
// missing card or an empty event list counts as a disagreement too.
void GameManager::expectSameCard(const MoveResult& result, const Card* card, const char* where) {
    if (card == nullptr || result.events().empty() || result.events().front().mCard != cardIdOf(*card)) {
        reportDisagreement(std::string(where) + ": the model moved another card");
    }
}

bool GameManager::dealing() const {
    // Before the first deal and once the table is cleared the model holds no seats.
    return !model().seats().empty() && model().phase() == TurnPhase::Dealing;
}

// While cards are drawn and discarded the seat on turn holds the turn. Once a show has begun it
// counts as held only if that seat is also the shower.
bool GameManager::holdsTurn(int seatId) const {
    // A turn of 0 means no seat is on turn, so even a caller passing 0 gets false.
    if (model().turn() == 0 || model().turn() != seatId) {
        return false;
    }
    const TurnPhase phase = model().phase();
    if (phase == TurnPhase::Declaring || phase == TurnPhase::Finished) {
        return model().shower() == seatId;
    }
    return phase == TurnPhase::Drawing || phase == TurnPhase::Discarding;
}

// Every held phase except Drawing counts as drawn, so this stays true for the shower through
// Declaring and Finished.
bool GameManager::hasDrawn(int seatId) const {
    return holdsTurn(seatId) && model().phase() != TurnPhase::Drawing;
}

bool GameManager::inShowMode() const {
    return model().phase() == TurnPhase::Declaring || model().phase() == TurnPhase::Finished;
}

// Seen from the local player: it turns true as soon as the local seat has declared, even while
// other seats still have to, whereas allDeclared waits for the Finished phase.
bool GameManager::gameOver() const {
    if (mResultsDeclared) {
        return true;
    }
    const TablePlayer* local = getLocalPlayer();
    const SeatState* seat = local == nullptr ? nullptr : model().seat(local->mID);
    return seat != nullptr && seat->mDeclared;
}

bool GameManager::hasLeft(int seatId) const {
    const SeatState* seat = model().seat(seatId);
    return seat != nullptr && seat->mLeft;
}

// True for a hand that was declared as well as for one that was laid down; a seat the model does
// not know gives false.
bool GameManager::handDown(int seatId) const {
    const SeatState* seat = model().seat(seatId);
    return seat != nullptr && (seat->mDeclared || seat->mLaidDown);
}

// An unknown seat counts 0 points, so callers need no check of their own.
int GameManager::roundPoints(int seatId) const {
    const SeatState* seat = model().seat(seatId);
    return seat != nullptr ? seat->mPoints : 0;
}

bool GameManager::allDeclared() const {
    return model().phase() == TurnPhase::Finished;
}

// Together the two tests leave just the Drawing phase of the local seat's own turn.
bool GameManager::localPlayerMayDraw() const {
    const TablePlayer* local = getLocalPlayer();
    return local != nullptr && holdsTurn(local->mID) && !hasDrawn(local->mID);
}

// The stored value only goes into mHand; the turn itself is given to the local player whatever
// that value is.
void GameManager::setTurn() {
    mHand = app().preferences().getInt(Constants::PREFERENCE_TURN, 0);
    if (TablePlayer* local = getLocalPlayer()) {
        setPlayerTurn(local->mID);
    }
}

// Begins a seat's turn. The model must accept it first; only then are dragging, timers and the
// computer's play switched over. During a show nothing happens, so a changeTurn that was still
// waiting when the show began ends here without effect.
void GameManager::setPlayerTurn(int playerID) {
    if (inShowMode()) {
        return;
    }
    TablePlayer* player = getPlayer(playerID);
    if (player == nullptr || !submit(Move::beginTurn(playerID))) {
        return;
    }
    if (stockTop() == nullptr && mGameBegun) {
        // The stock ran out with the last draw while the discard pile was too small to
        // rebuild it; this turn's draw finds it empty, so try again now.
        dealTopCard();
    }
    const bool local = player->mNetPlayer.mIsLocal;
    if (local) {
        // A time-out left from an earlier turn, when no drag was running to take it, must
        // not turn this turn's first drag into a plain rearrangement.
        mTurnTimedOut = false;
    }
    // Switched off for every turn and on again just for the local player's, so the stock and the
    // pile cannot be dragged while another seat plays.
    makeDiscardAndDeckCardsDraggable(false);
    if (local) {
        makeDiscardAndDeckCardsDraggable(true);
    }
    // Stopping all before starting one leaves a single seat with a running timer and a glow,
    // whichever seat had them before.
    stopAllTimers();
    startTimer(playerID);
    if (mTrace != nullptr) {
        mTrace->write("turn", TraceWriter::Fields{{"seat", playerID}});
    }
    const GameMode mode = gameMode();
    // Only these two modes have the other seats played from here; in the rest, their moves must
    // come from elsewhere.
    if ((mode == GameMode::OFFLINE || mode == GameMode::FAKE_MULTIPLAYER) && !local) {
        startRoutine(playAiTurn(playerID));
    }
}

TablePlayer* GameManager::getNextPlayer(int playerId) const {
    return getPlayer(model().nextSeat(playerId));
}

// Passes the turn on after pauses that let the eye follow. From another seat to the local one they
// add up to 0.6 + 0.7 = 1.3 seconds; from the local seat to another there is no wait at all. The
// next seat is asked for after the first pause, so it reflects the table at that time.
engine::Routine GameManager::changeTurn(int playerID) {
    TablePlayer* player = getPlayer(playerID);
    if (player != nullptr && !player->mNetPlayer.mIsLocal) {
        co_await engine::wait(0.6);
    }
    const int next = model().nextSeat(playerID);
    TablePlayer* nextPlayer = getPlayer(next);
    if (nextPlayer != nullptr && nextPlayer->mNetPlayer.mIsLocal) {
        co_await engine::wait(0.7);
    }
    setPlayerTurn(next);
}

// Draws a card to the end of the local hand, from the stock or the pile according to the holder's
// mIsDeckCard. The model moves first and the scene follows. The result says whether the model
// accepted; the hand's dragging is refreshed in both cases.
bool GameManager::addToPlayerCard(Card* card) {
    TablePlayer* local = getLocalPlayer();
    engine::SceneObject* object = objectOf(card);
    engine::SceneObject* hand = mPlayerTarget.get();
    if (local == nullptr || object == nullptr || hand == nullptr || !mDeck) {
        return false;
    }
    const MoveResult drawn =
        submit(holderOf(*card).mIsDeckCard ? Move::drawFromStock(local->mID)
                                           : Move::takeOpenCard(local->mID, cardIdOf(*card)));
    if (drawn) {
        expectSameCard(drawn, card, "addToPlayerCard");
        object->setParent(mDeck.get(), true);
        object->setLocalScale({1.0f, 1.0f, 1.0f});
        if (engine::SceneObject* above = mDeck->parent()) {
            object->setParent(above, true);
        }
        object->setAsLastSibling();
        object->setActive(true);
        CardView* face = view(card);
        face->turnFaceDown();
        object->setParent(hand, true);
        // The model's draw put the card at the end of the hand.
        const int n = static_cast<int>(local->mCards.indexOf(card));
        // Noted before the card's location changes, because where it came from still matters below
        // and when the flight ends.
        const bool wasDeckCard = holderOf(*card).mIsDeckCard;
        setLocation(*card, CardLocation::LocalHand, true);
        object->setAsLastSibling();
        engine::ObjectHandle handle(object);
        // The callback keeps a handle instead of the pointer, since the object may be gone before
        // the 0.1 second flight ends. Only a stock card gets rotateCard on landing.
        app().tweens().moveLocal(*object, handSlot(n), 0.1).onComplete([this, handle, wasDeckCard] {
            engine::SceneObject* arrived = handle.get();
            if (arrived == nullptr) {
                return;
            }
            onCardDealComplete(*arrived);
            if (wasDeckCard) {
                rotateCard(cardOf(arrived));
            }
            setActive(mSortBtn, true);
        });
        // A stock draw uncovers the next stock card, which has to be set up; taking the open card
        // leaves the stock untouched.
        if (wasDeckCard) {
            dealTopCard();
        }
        playSound(CARD_DRAW_SOUND);
        setActive(mSortBtn, true);
        // Above NUM_OF_CARDS the player owes a discard, so cards may now be selected;
        // discardPlayerCard switches this off again.
        if (local->mCards.size() > NUM_OF_CARDS) {
            context().mCardsSelectable = true;
        }
        // One draw a turn: once the card is in, neither the stock nor the pile may be dragged.
        makeDiscardAndDeckCardsDraggable(false);
        mSession.settle();
    }
    startRoutine(makeCardsDraggable(*local, true));
    return static_cast<bool>(drawn);
}

// Takes the open card to a chosen slot, where addToPlayerCard appends at the end. If the model
// refuses, false comes back before the hand is touched, so the caller still has to deal with the
// card.
bool GameManager::takeOpenCardIntoHand(Card* card, int slot) {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr || card == nullptr || !submit(Move::takeOpenCard(local->mID, cardIdOf(*card)))) {
        return false;
    }
    placeInHand(card, slot);
    makeDiscardAndDeckCardsDraggable(false);
    playSound(CARD_DRAW_SOUND);
    onDiscardAdded(card);
    mSession.settle();
    return true;
}

// Finishes a card's move from the pile into the local hand: it clears the marks the card may
// carry, sets the buttons for a hand that owes a discard and makes the hand draggable again. It
// sends no move, so the model must already have accepted the take.
void GameManager::onDiscardAdded(Card* card) {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr || card == nullptr) {
        return;
    }
    holderOf(*card).mSelected = false;
    setLocation(*card, CardLocation::LocalHand, true);
    holderOf(*card).mTapState = false;
    setActive(mGroupBtn, false);
    setActive(mSortBtn, true);
    if (local->mCards.size() > NUM_OF_CARDS) {
        context().mCardsSelectable = true;
    }
    // With the open card gone, the cards under it come up by one, and the one that is now second
    // from the top may have been asleep.
    settleDiscardPile();
    startRoutine(makeCardsDraggable(*local, true));
}

// Discards for the local player and ends the turn. Nothing changes unless the model accepts the
// discard, so a false result leaves selection, buttons and timer as they were.
bool GameManager::discardPlayerCard(Card* card) {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr || card == nullptr || !submit(Move::discard(local->mID, cardIdOf(*card)))) {
        return false;
    }
    setActive(mShowBtn, false);
    context().mCardsSelectable = false;
    dissolveHandGroups();
    discardCard(card);
    stopTimer(local->mID);
    setActive(mLocalPlayerGlow, false);
    // In a networked mode the next turn is not started from here. Otherwise changeTurn does it,
    // without the 0.6 second pause because a local player has just played.
    if (!isNetworked(gameMode())) {
        startRoutine(changeTurn(local->mID));
    }
    clearSelection();
    setActive(mSortBtn, true);
    mSession.settle();
    return true;
}

// Shows a discard in the scene only. The move must already be in the model, because the step for
// the buried card reads the model's pile and expects this card on top of it.
void GameManager::discardCard(Card* card) {
    engine::SceneObject* object = objectOf(card);
    engine::SceneObject* pile = mDiscardArea.get();
    if (object == nullptr || pile == nullptr) {
        return;
    }
    object->setActive(true);
    CardView* face = view(card);
    face->turnFaceUp();
    object->setParent(pile, true);
    object->setAsLastSibling();
    setLocation(*card, CardLocation::Pile);
    app().tweens().rotateLocal(*object, {}, 0.45);
    app().tweens().scale(*object, {1.0f, 1.0f, 1.0f}, 0.45);
    app().tweens().moveLocal(*object, {}, 0.45);
    // Only the face value is compared, so a card of another suit with the joker card's value gets
    // the icon too.
    if (mJokerCard != nullptr && card->mFaceValue == mJokerCard->mFaceValue) {
        face->showJokerIcon();
    }
    // The card the discard buried under the new top can no longer be taken.
    const std::vector<CardId>& cards = model().pile();
    // With a pile of A, B and then the new C, index 3 - 2 = 1 gives B, which loses its dragging. A
    // pile of one card has nothing buried.
    if (Card* buried = cards.size() < 2 ? nullptr : cardObject(cards[cards.size() - 2]);
        buried != nullptr && buried != card && holderOf(*buried).mIsDiscardCard) {
        holderOf(*buried).mIsDraggable = false;
    }
    playSound(CARD_DROP_SOUND);
    settleDiscardPile();
}

void GameManager::settleDiscardPile() {
    // Cards buried two deep under the open card cannot be seen; they sleep (no per-frame
    // work) until they come up again.
    engine::SceneObject* pile = mDiscardArea.get();
    if (pile == nullptr) {
        return;
    }
    // Counts from the last child, which is the top. Of five cards, children 4 and 3 are active and
    // 2, 1 and 0 sleep. Children without a CardView are passed over and do not count.
    std::size_t seen = 0;
    for (std::size_t i = pile->childCount(); i > 0; --i) {
        engine::SceneObject& child = pile->child(i - 1);
        if (child.getComponent<CardView>() == nullptr) {
            continue;
        }
        const bool visible = seen < 2;
        if (child.activeSelf() != visible) {
            child.setActive(visible);
        }
        ++seen;
    }
}

// Sends a card back to the stock in the scene alone. No move is submitted, so the model must still
// have the card in its stock.
void GameManager::moveCardBackToDeck(Card* card) {
    engine::SceneObject* object = objectOf(card);
    if (object == nullptr || !mDeck) {
        return;
    }
    view(card)->turnFaceDown();
    object->setActive(true);
    object->setParent(mDeck.get(), true);
    object->setLocalScale({1.0f, 1.0f, 1.0f});
    setLocation(*card, CardLocation::Stock, true);
    app().tweens().moveLocal(*object, {}, 0.45);
    mSelectedCards.clear();
    setActive(mShowBtn, false);
}

void GameManager::moveCardToDiscardArea(Card* card) {
    engine::SceneObject* object = objectOf(card);
    if (object == nullptr || !mDiscardArea) {
        return;
    }
    object->setParent(mDiscardArea.get(), true);
    object->setLocalScale({1.0f, 1.0f, 1.0f});
    // Only the pile's top card can be taken, and only by the local player before drawing.
    setLocation(*card, CardLocation::Pile, card == pileTop() && localPlayerMayDraw());
    app().tweens().moveLocal(*object, {}, 0.15);
    mSelectedCards.clear();
    setActive(mShowBtn, false);
    // The card just sent back may not be the pile's top, so the model's top card is made the last
    // sibling again.
    if (engine::SceneObject* top = objectOf(pileTop())) {
        top->setAsLastSibling();
    }
}

// Lays a card on the pile without turning it over, unlike discardCard, and without submitting a
// move.
void GameManager::closeCard(Card* card) {
    engine::SceneObject* object = objectOf(card);
    if (object == nullptr || !mDiscardArea) {
        return;
    }
    object->setActive(true);
    object->setParent(mDiscardArea.get(), true);
    object->setLocalScale({1.0f, 1.0f, 1.0f});
    object->setAsLastSibling();
    setLocation(*card, CardLocation::Pile);
    app().tweens().moveLocal(*object, {}, 0.45);
    playSound(CARD_DROP_SOUND);
}

// Draws from the stock for any seat. The top card is read before the move, because afterwards the
// model's stock no longer has it on top; expectSameCard then checks that the model drew that very
// card.
void GameManager::addDeckCard(int playerID) {
    Card* card = stockTop();
    if (card == nullptr) {
        return;
    }
    const MoveResult drawn = submit(Move::drawFromStock(playerID));
    if (!drawn) {
        return;
    }
    expectSameCard(drawn, card, "addDeckCard");
    layCardOnStock(card);
    startRoutine(dealCard(playerID, card, true));
    dealTopCard();
    mSession.settle();
}

// The open card is read first for the same reason as in addDeckCard. This move names its card, so
// no comparison is needed afterwards.
void GameManager::addDiscardCardToPlayer(int playerID) {
    Card* open = pileTop();
    if (open == nullptr || !submit(Move::takeOpenCard(playerID, cardIdOf(*open)))) {
        return;
    }
    startRoutine(dealCard(playerID, open, false));
    mSession.settle();
}

// The caller describes a card by value, and the seat's own Card object is looked up from it. If
// the seat does not hold such a card, or the model refuses the discard, nothing moves. A local
// hand is sorted again to close the gap.
void GameManager::dropACard(int playerID, const Card& card) {
    TablePlayer* player = getPlayer(playerID);
    if (player == nullptr) {
        return;
    }
    Card* held = player->getCardGameObject(card);
    const bool discarded = held != nullptr && submit(Move::discard(playerID, cardIdOf(*held)));
    if (discarded) {
        discardCard(held);
        if (player->mNetPlayer.mIsLocal) {
            startRoutine(sortAndSwapCardPositions());
        }
    }
    if (discarded) {
        mSession.settle();
    }
}

// Timer and glow are switched together so that they agree; a player without a timer still gets the
// glow.
void GameManager::switchTimer(int playerID, bool running) {
    TablePlayer* player = getPlayer(playerID);
    if (player == nullptr) {
        return;
    }
    if (Timer* timer = player->timer()) {
        running ? timer->start() : timer->stop();
    }
    showPlayerTurnGlow(*player, running);
}

void GameManager::startTimer(int playerID) {
    switchTimer(playerID, true);
}

void GameManager::stopTimer(int playerID) {
    switchTimer(playerID, false);
}

// Gives time to several seats at once, leaving out those whose hand is down or who have left, as
// they have nothing more to do.
void GameManager::startAllTimers() {
    for (const auto& player : mPlayers) {
        if (handDown(player->mID) || hasLeft(player->mID)) {
            stopTimer(player->mID);
        } else {
            startTimer(player->mID);
        }
    }
}

void GameManager::stopAllTimers() {
    for (const auto& player : mPlayers) {
        stopTimer(player->mID);
    }
}

// Only the local seat's time-out is acted on here; one for any other seat is ignored.
void GameManager::onTimedOut(int playerID) {
    TablePlayer* local = getLocalPlayer();
    // While the app is in the background the master client plays the seat (mIsAI).
    if (local == nullptr || playerID != local->mID || local->mIsAI) {
        return;
    }
    stopTimer(playerID);
    startRoutine(playYourTurnonTimeOut());
}

// Does nothing when no card is carried or its object is gone, so it can be called at any moment.
void GameManager::returnCarriedCard() {
    if (Draggable* carried = mCarriedCard.get()) {
        carried->cancelDrag();
    }
    mCarriedCard.reset();
}

// Plays the turn in one of three ways. Before the draw it draws the stock's top card and discards
// that same card; after the draw it discards the last usable card of the hand; during a show it
// declares the hand.
engine::Routine GameManager::playYourTurnonTimeOut() {
    mTurnTimedOut = true;
    // The time-out plays the whole turn: a carried card first goes back, so the hand, the
    // stock and the pile are as the turn left them.
    returnCarriedCard();
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr) {
        co_return;
    }
    // The id is kept because the player pointer may not outlive a wait; it is looked up again
    // after each one.
    const int localId = local->mID;
    if (!inShowMode()) {
        // Said, so that a card drawn and discarded by the table is not taken for a fault.
        startHint(TableTexts::TURN_PLAYED_FOR_YOU, TURN_PLAYED_HINT_SECONDS);
        for (Card* selected : mSelectedCards) {
            if (CardView* face = view(selected)) {
                face->forceSelect(false);
            }
            holderOf(*selected).mSelected = false;
        }
        if (!hasDrawn(localId)) {
            Card* card = stockTop();
            engine::ObjectHandle handle(objectOf(card));
            if (card == nullptr) {
                co_return;
            }
            layCardOnStock(card);
            {
                // The scope closes before the wait, so moves made by others in the meantime are
                // not recorded as made by the time-out.
                const TableSession::OriginScope timedOut = mSession.madeBy(MoveOrigin::TimeOut);
                addToPlayerCard(card);
            }
            // Well over the 0.1 second flight that addToPlayerCard starts, so the card has landed
            // before it is discarded.
            co_await engine::wait(0.55);
            local = getPlayer(localId);
            // During the wait the card's object or the seat may have gone, or the card may have
            // left the hand; in each case there is nothing left to discard.
            if (handle && local != nullptr && local->mCards.contains(card)) {
                const TableSession::OriginScope timedOut = mSession.madeBy(MoveOrigin::TimeOut);
                discardPlayerCard(card);
            }
        } else {
            co_await engine::wait(0.1);
            local = getPlayer(localId);
            if (local == nullptr) {
                co_return;
            }
            // The last card of the hand, never the placeholder or a card being carried.
            Card* last = nullptr;
            for (std::size_t i = local->mCards.size(); i > 0 && last == nullptr; --i) {
                Card* candidate = local->mCards[i - 1];
                engine::SceneObject* object = objectOf(candidate);
                auto* drag = object == nullptr ? nullptr : object->getComponent<Draggable>();
                if (viewOf(candidate) != nullptr && (drag == nullptr || !drag->mDraggingBegun)) {
                    last = candidate;
                }
            }
            // If the discard was made during the short wait, the hand is back to NUM_OF_CARDS and
            // a second one must not follow.
            if (last != nullptr && local->mCards.size() > NUM_OF_CARDS) {
                if (CardView* face = view(last)) {
                    face->forceSelect(false);
                }
                holderOf(*last).mSelected = false;
                const TableSession::OriginScope timedOut = mSession.madeBy(MoveOrigin::TimeOut);
                discardPlayerCard(last);
            }
        }
        co_return;
    }
    // A group id of 0 or less means ungrouped. In a hand of 13 with no groups the count is 13,
    // equal to the size, so melds are found automatically. With one group of 3 it is 10, and the
    // player's own grouping is declared through onDeclare.
    int ungrouped = 0;
    for (Card* card : local->mCards) {
        if (card->mGroupId <= 0) {
            ++ungrouped;
        }
    }
    const TableSession::OriginScope timedOut = mSession.madeBy(MoveOrigin::TimeOut);
    if (ungrouped == static_cast<int>(local->mCards.size())) {
        for (const Meld& meld : local->getAllMelds()) {
            local->mPlayerMelds.push_back(meld);
        }
        // The cards that fit no meld are added as one last group, so the declaration covers the
        // whole hand.
        const Meld rest = getUnmeldedCards(*local);
        if (rest.getCardCount() > 0) {
            local->mPlayerMelds.push_back(rest);
        }
        handleLocalPlayerDeclaration(local->isShow(local->mPlayerMelds));
    } else {
        onDeclare();
    }
}

void GameManager::showPlayerTurnGlow(TablePlayer& player, bool state) {
    engine::SceneObject* glow = player.mGlow.get();
    if (glow == nullptr) {
        return;
    }
    // Without this, starting an already spinning glow would put a second endless rotation on it,
    // and a glow switched off would keep its old one.
    app().tweens().cancel(*glow);
    glow->setActive(state);
    if (state) {
        app().tweens()
            .rotateLocal(*glow, {0.0f, 0.0f, -360.0f}, 3.5)
            .relative()
            .loops(engine::kEndless);
    }
}

void GameManager::startHint(std::string text, double duration) {
    // Traced first, because the text is moved into the routine below.
    if (mTrace != nullptr) {
        mTrace->write("hint", TraceWriter::Fields{{"text", text}});
    }
    // One banner: a newer hint replaces the one still fading.
    mHintRoutine.stop();
    mHintRoutine = startRoutine(showHint(std::move(text), duration));
}

// Fades the banner in, holds it, fades it out and then switches it off. The duration includes the
// fade-in but not the fade-out: for 2.5 seconds, about 1 second goes to some twenty steps of 0.05,
// about 1.5 to holding, and the fade-out takes about 1 more.
engine::Routine GameManager::showHint(std::string hintText, double duration) {
    engine::SceneObject* banner = mHintToast.get();
    if (banner == nullptr) {
        co_return;
    }
    engine::ObjectHandle handle(banner);
    banner->setActive(true);
    setBannerText(mHintToast, hintText);
    engine::CanvasGroup& group = canvasGroupOf(*banner);
    const double begun = app().clock().time();
    group.mOpacity = 0.0f;
    while (group.mOpacity < 1.0f) {
        co_await engine::wait(0.05);
        // The group belongs to the banner, so after every wait the handle must be checked before
        // the opacity is touched.
        if (!handle) {
            co_return;
        }
        group.mOpacity = std::min(1.0f, group.mOpacity + 0.05f);
    }
    // Zero or less when the fade-in took the whole duration, as with 0.5 seconds; the fade-out
    // then starts at once.
    const double left = duration - (app().clock().time() - begun);
    if (left > 0.0) {
        co_await engine::wait(left);
    }
    while (handle && group.mOpacity > 0.0f) {
        co_await engine::wait(0.05);
        if (!handle) {
            co_return;
        }
        group.mOpacity = std::max(0.0f, group.mOpacity - 0.05f);
    }
    co_await engine::wait(1.01);
    if (handle) {
        handle->setActive(false);
    }
}

// The routine is stopped first, or its next fade step would go on changing the opacity.
void GameManager::hideHint() {
    mHintRoutine.stop();
    if (engine::SceneObject* banner = mHintToast.get()) {
        canvasGroupOf(*banner).mOpacity = 0.0f;
        banner->setActive(false);
    }
}

// Unlike the short hint, this one has no routine or duration and stays until hideTurnHint.
void GameManager::setTurnHint(const std::string& text) {
    if (engine::SceneObject* banner = mTurnHint.get()) {
        banner->setActive(true);
        setBannerText(mTurnHint, text);
    }
}

void GameManager::hideTurnHint() {
    setActive(mTurnHint, false);
}

} // namespace velmora
