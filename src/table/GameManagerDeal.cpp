// Dealing: thirteen cards to every seat in turn order, the open card, the wild joker card,
// the joker marks and the stock's top card; the flights that bring a card to a seat, the
// flip that turns one face up, and the stock rebuilt from the discard pile once the shoe
// is used up.
#include "table/GameManager.h"

#include <algorithm>
#include "table/CardLocation.h"

#include "cards/ShoeString.h"

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "profile/Counters.h"
#include "table/CardView.h"
#include "table/OnlineSync.h"
#include "table/TraceWriter.h"

#include <algorithm>

namespace velmora {

using engine::Vector3;

// Runs a game's deal as a chain of timed routines. The deal button's path and a newly accepted
// card order both end in dealCardsEx, which first gives mModel the shoe and seat order, then draws
// from mCardsDeck in a fixed sequence: hands, open card, joker card, stock top. That sequence
// matters, because the top card is checked against the model's stock. Hand lists change at once
// while the card objects are still flying, so flight callbacks hold handles and skip an object
// that has gone. When the deck gives no more cards, they come from mStockPile, refilled in the
// model's order.
void GameManager::onDeal() {
    if (mDealButton) {
        mDealButton->setActive(false);
    }
    mMaxPlayerID = static_cast<int>(mPlayers.size());
    mDealRoutine = startRoutine(dealCardsEx());
}

// A refused order returns before mShoeOrder, the button or the deal is touched. mShoeOrder has to
// be set before dealCardsEx starts, since startModelGame passes it on to the model.
void GameManager::updateCardIndices(const std::vector<int>& list) {
    if (!mCardsDeck || !mCardsDeck->updateDeck(list)) {
        app().log().warn("updateCardIndices: the card order was refused");
        return;
    }
    mShoeOrder = list;
    if (mDealButton) {
        mDealButton->setActive(false);
    }
    hideProgress();
    mDealRoutine = startRoutine(dealCardsEx());
}

engine::Routine GameManager::dealCardsEx() {
    mGameBegun = true;
    mNumOfGames = countOneMore(mNumOfGames); // saved with the table's next save
    mDealInFlight = true;
    mResultsDeclared = false;
    mTurns = 0;
    const TableEvents deal = startModelGame();
    setAllProfiles();
    // The flights follow the model's deal card by card: round the seats it dealt to, a seat
    // that leaves meanwhile too.
    std::optional<CardId> open;
    for (const TableEvent& dealt : deal) {
        if (dealt.mKind == TableEventKind::CardDiscarded) {
            open = dealt.mCard;
            continue;
        }
        Card* card = makeCard(dealt.mCard);
        if (getPlayer(dealt.mSeat) == nullptr || card == nullptr) {
            app().log().error("dealCardsEx: no seat or no card to deal");
            break;
        }
        traceCard("deal", dealt.mSeat, card);
        startRoutine(dealCard(dealt.mSeat, card, true));
        co_await engine::wait(0.01);
    }
    co_await engine::wait(0.2);
    if (open) {
        startRoutine(dealOpenCard(*open));
    }
    co_await engine::wait(0.35);
    startRoutine(dealJoker());
    co_await engine::wait(0.35);
    startRoutine(markJokers());
    dealTopCard();
    co_await engine::wait(1.0);
    if (!isNetworked(gameMode())) {
        setTurn();
    }
    mDealInFlight = false;
    mOnlineSync->dealFinished();
    invoke("sort", [this] { sort(); }, 0.1);
    if (TablePlayer* local = getLocalPlayer()) {
        startRoutine(makeCardsDraggable(*local, true));
    }
    showAds();
}

// Changes only the scene object, without a flight: the card's location, its face and the hand
// lists are left for the caller to bring into line.
void GameManager::layCardOnStock(Card* card) {
    engine::SceneObject* stock = mDeck.get();
    engine::SceneObject* object = objectOf(card);
    if (stock == nullptr || object == nullptr) {
        return;
    }
    app().tweens().cancel(*object); // a card sent back to the stock stops on it
    object->setParent(stock, true);
    object->setLocalPosition({});
    object->setLocalScale({1.0f, 1.0f, 1.0f});
    object->setActive(true);
}

engine::Routine GameManager::dealCard(int playerID, Card* card, bool isDeckCard) {
    engine::SceneObject* stock = mDeck.get();
    engine::SceneObject* object = objectOf(card);
    if (stock == nullptr || object == nullptr) {
        co_return;
    }
    stock->setActive(true);
    if (isDeckCard) {
        object->setParent(stock, true);
        object->setPosition(stock->position());
    }
    object->setLocalPosition({});
    object->setLocalScale({1.0f, 1.0f, 1.0f});
    object->setParent(stock, true);
    object->setAsLastSibling();
    object->setActive(true);
    CardView* face = view(card);
    face->turnFaceDown();
    TablePlayer* player = getPlayer(playerID);
    if (player == nullptr) {
        co_return;
    }
    engine::SceneObject* hand = mPlayerTarget.get();
    if (player->mNetPlayer.mIsLocal && hand != nullptr) {
        object->setParent(hand, true);
        setLocation(*card, CardLocation::LocalHand);
        holderOf(*card).mSelected = false;
        followModelHand(*player);
        const int n = static_cast<int>(player->mCards.indexOf(card));
        playSound(CARD_DEAL_SOUND);
        engine::ObjectHandle handle(object);
        app().tweens().moveLocal(*object, handSlot(n), 0.3).onComplete([this, handle] {
            if (engine::SceneObject* arrived = handle.get()) {
                onCardDealComplete(*arrived);
            }
        });
    } else {
        followModelHand(*player);
        startRoutine(dealToAI(card, player->mSeatID, mDealInFlight ? 0.3 : 0.35));
    }
    co_await engine::wait(0.1);
}

engine::Routine GameManager::dealToAI(Card* card, int seatID, double duration) {
    engine::ObjectHandle handle(objectOf(card));
    co_await engine::wait(0.01);
    engine::SceneObject* object = handle.get();
    TablePlayer* player = getPlayerBySeat(seatID);
    engine::SceneObject* place = player == nullptr ? nullptr : player->mSeatPosition.get();
    // The seat may have let go of the card already: its discard can come in the same frame
    // as its draw. The card then stays where the discard put it.
    if (object == nullptr || place == nullptr || !player->mCards.contains(card)) {
        co_return;
    }
    Vector3 target = place->position();
    if (place == mTopPlayerTarget.get()) {
        target.y -= 50.0f;
    }
    CardView* face = object->getComponent<CardView>();
    face->turnFaceDown();
    if (mJokerCard != nullptr && face->mCard.mFaceValue == mJokerCard->mFaceValue) {
        face->showJokerIcon();
    }
    setLocation(face->mCard, CardLocation::OtherHand);
    object->setActive(true);
    float turn = 0.0f;
    if (place == mRightPlayerTarget.get()) {
        turn = 90.0f;
    } else if (place == mLeftPlayerTarget.get()) {
        turn = -90.0f;
    }
    engine::ObjectHandle placeHandle(place);
    app().tweens().move(*object, target, duration).onComplete([this, handle, placeHandle, card, seatID] {
        engine::SceneObject* arrived = handle.get();
        engine::SceneObject* seatPlace = placeHandle.get();
        // ... or while the card was on its way to the seat.
        const TablePlayer* holder = getPlayerBySeat(seatID);
        if (arrived != nullptr && seatPlace != nullptr && holder != nullptr && holder->mCards.contains(card)) {
            arrived->setParent(seatPlace, true);
            arrived->setActive(false);
            if (auto* arrivedFace = arrived->getComponent<CardView>()) {
                arrivedFace->turnFaceDown();
            }
            onOpponentCardDealComplete(*arrived);
        }
    });
    app().tweens().rotateLocal(*object, {0.0f, 0.0f, turn}, duration);
    app().tweens().scale(*object, {0.5f, 0.5f, 0.5f}, duration);
    if (!mDealInFlight) {
        playSound(CARD_DEAL_SOUND);
    }
}

void GameManager::onCardDealComplete(engine::SceneObject& card) {
    if (engine::SceneObject* hand = mPlayerTarget.get(); hand != nullptr && card.parent() != hand) {
        card.setParent(hand, true);
    }
    Card* identity = cardOf(&card);
    // mIsFaceUpdated is set halfway through rotateCard, so a card that has already been turned up
    // is not flipped again on a later arrival.
    if (identity != nullptr && !holderOf(*identity).mIsFaceUpdated) {
        rotateCard(identity);
    }
}

void GameManager::onOpponentCardDealComplete(engine::SceneObject& card) {
    (void)card;
}

void GameManager::onRotationComplete(engine::SceneObject& card) {
    (void)card;
}

// Flips in two halves: 0.2 s to 90 degrees, where the card is edge-on and the change of face
// cannot be seen, then 0.4 s back to zero. The handle is asked again after each half, because the
// object may be destroyed in between.
void GameManager::rotateCard(Card* card) {
    engine::SceneObject* object = objectOf(card);
    if (object == nullptr) {
        return;
    }
    engine::ObjectHandle handle(object);
    app().tweens().rotateLocal(*object, {0.0f, 90.0f, 0.0f}, 0.2).onComplete([this, handle] {
        engine::SceneObject* turned = handle.get();
        if (turned == nullptr) {
            return;
        }
        if (auto* face = turned->getComponent<CardView>()) {
            face->setFaceVisible();
            face->mIsFaceUpdated = true;
        }
        app().tweens().rotateLocal(*turned, {0.0f, 0.0f, 0.0f}, 0.4).onComplete([this, handle] {
            if (engine::SceneObject* done = handle.get()) {
                onRotationComplete(*done);
            }
        });
    });
}

engine::Routine GameManager::dealOpenCard(CardId open) {
    Card* card = makeCard(open);
    engine::SceneObject* object = objectOf(card);
    engine::SceneObject* pile = mDiscardArea.get();
    if (object == nullptr || pile == nullptr || !mDeck) {
        co_return;
    }
    view(card)->turnFaceUp();
    object->setPosition(mDeck->position());
    object->setLocalScale({1.0f, 1.0f, 1.0f});
    object->setParent(pile, true);
    setLocation(*card, CardLocation::Pile);
    object->setActive(true);
    // The model put the card on the pile when the game started; the table's pile top is
    // that card from the moment it flies there, not once its flight is over.
    traceCard("open", 0, card);
    engine::ObjectHandle handle(object);
    app().tweens().moveLocal(*object, {}, 0.18).onComplete([this, handle] {
        if (engine::SceneObject* arrived = handle.get()) {
            rotateCard(cardOf(arrived));
        }
    });
    co_await engine::wait(0.41);
    co_await engine::wait(0.2);
}

engine::Routine GameManager::dealJoker() {
    const std::optional<CardId> joker = model().jokerCard();
    Card* card = joker ? makeCard(*joker) : nullptr;
    engine::SceneObject* object = objectOf(card);
    engine::SceneObject* place = mJokerTarget.get();
    if (object == nullptr || place == nullptr || !mDeck) {
        co_return;
    }
    CardView* face = view(card);
    face->turnFaceUp();
    object->setParent(mDeck.get(), false);
    object->setLocalPosition({});
    object->setLocalScale({0.9f, 0.9f, 1.0f});
    object->setParent(place, true);
    const Vector3 placeAt = place->localPosition();
    object->setLocalPosition({placeAt.x, placeAt.y, 0.0f});
    // It takes the place's turn on screen (not added to it again below the place).
    object->setEulerAngles(place->eulerAngles());
    setLocation(*card, CardLocation::JokerPlace);
    object->setActive(true);
    engine::ObjectHandle handle(object);
    app().tweens().moveLocal(*object, {}, 0.18).onComplete([handle] {
        if (engine::SceneObject* arrived = handle.get()) {
            if (auto* arrivedFace = arrived->getComponent<CardView>()) {
                arrivedFace->setFaceVisible();
            }
        }
    });
    turnUpJokerCard(*card);
    mJokerCard = card;
    mJokers.mJokerCard = card;
    traceCard("joker", 0, card);
    co_await engine::wait(0.41);
}

engine::Routine GameManager::markJokers() {
    co_await engine::wait(0.05);
    if (mJokerCard != nullptr) {
        if (TablePlayer* local = getLocalPlayer()) {
            for (Card* card : local->mCards) {
                if (card->mFaceValue == mJokerCard->mFaceValue) {
                    if (CardView* face = view(card)) {
                        face->showJokerIcon();
                    }
                }
            }
        }
        if (Card* open = pileTop(); open != nullptr && open->mFaceValue == mJokerCard->mFaceValue) {
            view(open)->showJokerIcon();
        }
    }
    co_await engine::wait(0.05);
}

TableEvents GameManager::startModelGame() {
    std::vector<CardId> shoe;
    if (mCardsDeck) {
        for (std::size_t i = static_cast<std::size_t>(mCardsDeck->mDeckTopPtr); i < mCardsDeck->mDeck.size(); ++i) {
            Card card;
            readCardString(card, mCardsDeck->mDeck[i]);
            shoe.push_back(cardIdOf(card));
        }
    }
    // The seats in turn order, ascending ids (online the actor numbers may have gaps).
    std::vector<int> seats;
    for (const auto& player : mPlayers) {
        if (player->mID >= 1 && player->mID <= mMaxPlayerID) {
            seats.push_back(player->mID);
        }
    }
    std::sort(seats.begin(), seats.end());
    seats.erase(std::unique(seats.begin(), seats.end()), seats.end());
    if (static_cast<int>(seats.size()) > context().mTotalPlayers) {
        seats.resize(static_cast<std::size_t>(std::max(context().mTotalPlayers, 0)));
    }
    // Offline and at a bot-filled table the local seat plays first; online the master
    // client gives the first turn (and the room service may replace it during the deal).
    const TablePlayer* local = getLocalPlayer();
    const int firstSeat = !isNetworked(gameMode()) && local != nullptr ? local->mID : 0;
    mStockRebuildsLaidOut = 0;
    return mSession.startGame(seats, shoe, mShoeOrder, firstSeat);
}

Card* GameManager::makeCard(CardId id) {
    Card* card = mCardsDeck ? mCardsDeck->getEmptyCard() : nullptr;
    if (card != nullptr) {
        mCardsDeck->setCardValues(*card, toShoeString(cardOf(id)));
    }
    return card;
}

Card* GameManager::cardObject(CardId id) const {
    return mCardFactory ? mCardFactory->cardObject(id) : nullptr;
}

Card* GameManager::stockTop() const {
    const std::vector<CardId>& stock = model().stock();
    Card* card = stock.empty() ? nullptr : cardObject(stock.back());
    return card != nullptr && holderOf(*card).mIsDeckCard ? card : nullptr;
}

Card* GameManager::pileTop() const {
    const std::vector<CardId>& pile = model().pile();
    return pile.empty() ? nullptr : cardObject(pile.back());
}

void GameManager::dealTopCard() {
    if (model().reshuffles() > mStockRebuildsLaidOut) {
        reshuffleDiscardPile();
    }
    const std::vector<CardId>& stock = model().stock();
    if (stock.empty()) {
        return;
    }
    // A card of the shoe comes on the table here; a card of a rebuilt stock is already
    // there, gathered face down on the stock.
    Card* card = cardObject(stock.back());
    if (card == nullptr) {
        card = makeCard(stock.back());
    }
    engine::SceneObject* object = objectOf(card);
    if (object == nullptr || !mDeck) {
        return;
    }
    object->setParent(mDeck.get(), true);
    object->setLocalScale({1.0f, 1.0f, 1.0f});
    object->setLocalPosition({});
    setLocation(*card, CardLocation::Stock);
    CardView* face = view(card);
    if (mJokerCard != nullptr && card->mFaceValue == mJokerCard->mFaceValue) {
        face->showJokerIcon();
    }
    object->setActive(true);
    face->turnFaceDown();
}

bool GameManager::reshuffleDiscardPile() {
    engine::SceneObject* stock = mDeck.get();
    const std::vector<CardId>& order = model().stock();
    mStockRebuildsLaidOut = model().reshuffles();
    if (stock == nullptr || order.empty()) {
        return false; // only the open card: nothing to rebuild the stock from
    }
    // The model rebuilt the stock from its own pile, which every client holds alike. The
    // scene's pile may lack a card for a moment (one being carried, say), so the cards to
    // gather are the model's, found by their ids wherever they are on this table.
    std::vector<engine::ObjectHandle> cards;
    cards.reserve(order.size());
    for (auto next = order.rbegin(); next != order.rend(); ++next) {
        Card* card = cardObject(*next);
        if (card == nullptr) {
            reportDisagreement("reshuffleDiscardPile: a card of the rebuilt stock has no view");
            continue;
        }
        cards.emplace_back(objectOf(card));
    }
    for (const engine::ObjectHandle& handle : cards) {
        engine::SceneObject& object = *handle;
        app().tweens().cancel(object);
        object.setParent(stock, false);
        object.setLocalPosition({});
        object.setLocalEulerAngles({});
        object.setLocalScale({1.0f, 1.0f, 1.0f});
        object.setActive(false);
        CardView* face = object.getComponent<CardView>();
        face->turnFaceDown();
        face->hideJokerIcon();
        Card& card = face->mCard;
        setLocation(card, CardLocation::Away);
        holderOf(card).mSelected = false;
        holderOf(card).mTapState = false;
        face->forceSelect(false);
    }
    if (mTrace != nullptr) {
        mTrace->write("reshuffle", TraceWriter::Fields{{"cards", cards.size()}});
    }
    return true;
}

} // namespace velmora
