// Back to a seat after a dropped connection. While a person is away the room keeps their
// seat and the master client's computer plays it, marked "reconnecting" on every table, and
// each table keeps what was drawn and discarded for it. When the person comes back, the
// master client sends its whole table (every client draws from its own copy of the stock,
// so a seat's view would not do): the returning table rebuilds its model and lays every
// card where that model holds it, and the person sees "You are back" with what was played
// for them. The master client hands the seat back at the next turn boundary.
#include "table/GameManager.h"

#include "cards/CardNotation.h"
#include "cards/ShoeString.h"
#include "engine/App.h"
#include "profile/Chips.h"
#include "engine/SceneObject.h"
#include "table/CardLocation.h"
#include "table/CardView.h"
#include "table/SceneSwitches.h"
#include "table/TableTexts.h"
#include "table/TraceWriter.h"
#include "table/model/SnapshotJson.h"

#include <algorithm>

namespace velmora {

namespace {

std::string cardList(const std::vector<int>& cards) {
    std::string text;
    for (const int index : cards) {
        text += (text.empty() ? "" : " ") + toNotation(cardOf(CardId{index}));
    }
    return text;
}

TraceWriter::Fields notationsOf(const std::vector<int>& cards) {
    TraceWriter::Fields list = TraceWriter::Fields::array();
    for (const int index : cards) {
        list.push_back(toNotation(cardOf(CardId{index})));
    }
    return list;
}

} // namespace

void GameManager::showSeatReconnecting(int seatId, bool reconnecting) {
    TablePlayer* player = getPlayer(seatId);
    if (player == nullptr) {
        return;
    }
    if (engine::SceneObject* panel = player->mProfile.get()) {
        if (engine::SceneObject* mark = panel->find("reconnecting")) {
            mark->setActive(reconnecting);
        }
    }
    if (mAwayPlays.contains(seatId) == reconnecting) {
        return; // marked so already
    }
    if (reconnecting) {
        mAwayPlays.try_emplace(seatId);
    } else {
        mAwayPlays.erase(seatId);
    }
    if (mTrace != nullptr) {
        mTrace->write("reconnecting", TraceWriter::Fields{{"seat", seatId}, {"on", reconnecting}});
    }
}

void GameManager::recordAwayPlay(const TableEvent& event) {
    const auto away = mAwayPlays.find(event.mSeat);
    if (away == mAwayPlays.end()) {
        return;
    }
    if (event.mKind == TableEventKind::CardDrawn) {
        away->second.drawn.push_back(event.mCard.mIndex);
    } else if (event.mKind == TableEventKind::CardDiscarded) {
        away->second.discarded.push_back(event.mCard.mIndex);
    }
}

void GameManager::onConnectionInterrupted() {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr || !mGameBegun) {
        return;
    }
    // The others see this seat dropped and the master client's computer play it; a move
    // made here meanwhile would reach nobody, so the seat is the computer's here as well.
    returnCarriedCard();
    local->mIsAI = true;
    stopAllTimers();
    makeDiscardAndDeckCardsDraggable(false);
    showSeatReconnecting(local->mID, true);
}

std::string GameManager::tableSnapshotText() const {
    return snapshotText(model().snapshot());
}

AwayPlays GameManager::playedWhileAway(int seatId) const {
    const auto away = mAwayPlays.find(seatId);
    return away == mAwayPlays.end() ? AwayPlays{} : away->second;
}

std::optional<std::string> GameManager::refuseResync(const ResyncTable& message) const {
    const Parsed<TableSnapshot> parsed = tableSnapshotFromText(message.table);
    if (!parsed) {
        return "its table cannot be read: " + parsed.error;
    }
    std::vector<int> theirs;
    for (const SeatState& seat : parsed.value->mSeats) {
        theirs.push_back(seat.mId);
    }
    std::vector<int> ours;
    for (const auto& player : mPlayers) {
        if (player->mID >= 1 && player->mID <= mMaxPlayerID) {
            ours.push_back(player->mID);
        }
    }
    std::sort(theirs.begin(), theirs.end());
    std::sort(ours.begin(), ours.end());
    if (theirs != ours) {
        return std::string("its seats are not this table's");
    }
    const auto outsideShoe = [](const std::vector<int>& cards) {
        return cards.size() > static_cast<std::size_t>(SHOE_SIZE) ||
               std::any_of(cards.begin(), cards.end(), [](int index) { return !CardId{index}.valid(); });
    };
    if (outsideShoe(message.drawn) || outsideShoe(message.discarded)) {
        return std::string("the cards played for the seat are not cards of the shoe");
    }
    if (message.rematchFrom != 0 && !std::binary_search(ours.begin(), ours.end(), message.rematchFrom)) {
        return "the rematch it names was asked for by no seat of this table";
    }
    for (const std::vector<int>* seats : {&message.computerSeats, &message.awaySeats, &message.backSeats}) {
        for (const int id : *seats) {
            if (!std::binary_search(ours.begin(), ours.end(), id)) {
                return "seat " + std::to_string(id) + " is not a seat of this table";
            }
        }
    }
    return std::nullopt;
}

bool GameManager::restoreTable(const ResyncTable& message) {
    Parsed<TableSnapshot> parsed = tableSnapshotFromText(message.table);
    Parsed<TableModel> rebuilt = parsed ? TableModel::fromSnapshot(*parsed.value) : Parsed<TableModel>{};
    if (!rebuilt || !mCardsDeck) {
        app().log().error("the table from the master client cannot be laid out: {}",
                          parsed ? rebuilt.error : parsed.error);
        return false;
    }
    if (parsed.value->mShoeOrder != mShoeOrder) {
        app().log().warn("the master client's table is of a later game than this one");
        return false;
    }
    if (animated) {
        // The results of this game were out here before the connection dropped: the game
        // is over on every table alike, and the result screen stays as it is.
        traceResyncAndWelcome(message);
        return true;
    }
    // What is on screen is the table as it stood when the connection dropped: it goes, with
    // whatever was under way on it (the deal's flights, the results), and the table the
    // master client holds takes its place.
    const std::vector<int> shoeOrder = parsed.value->mShoeOrder;
    const TablePlayer* local = getLocalPlayer();
    const bool declaredHereBefore = local != nullptr && handDown(local->mID);
    resetAndDestroyAll();
    stopAllTimers();
    mSession.restore(std::move(*rebuilt.value));
    mShoeOrder = shoeOrder;
    mGameBegun = true;
    mDealInFlight = false;
    mResultsDeclared = false;
    // Who plays which seat, as the master client has it.
    const auto listed = [](const std::vector<int>& seats, int id) {
        return std::find(seats.begin(), seats.end(), id) != seats.end();
    };
    for (const auto& player : mPlayers) {
        player->mIsAI = listed(message.computerSeats, player->mID);
        player->mBackAfterTurn = false;
        showSeatReconnecting(player->mID, listed(message.awaySeats, player->mID) ||
                                              listed(message.backSeats, player->mID));
    }
    layOutRestoredTable();
    traceResyncAndWelcome(message);
    // The declarations made so far are this table's now, as if they had come one by one.
    for (const SeatState& seat : model().seats()) {
        if (TablePlayer* player = seat.mDeclared ? getPlayer(seat.mId) : nullptr) {
            traceDeclaration(*player);
        }
    }
    settleDeclarationsMadeWhileAway(declaredHereBefore);
    return true;
}

void GameManager::settleDeclarationsMadeWhileAway(bool declaredHereBefore) {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr || !inShowMode()) {
        return;
    }
    if (handDown(local->mID) && !declaredHereBefore) {
        // The computer declared the hand for the person: its points are theirs to pay.
        local->mChips = addChips(local->mChips, -roundPoints(local->mID));
        setChips();
    }
    const bool everyone = std::all_of(mPlayers.begin(), mPlayers.end(),
                                      [this](const auto& seat) { return handDown(seat->mID) || hasLeft(seat->mID); });
    if (everyone) {
        // The results went out while this client was away; its table shows them itself.
        context().mRoundWinner = model().winner();
        announceResults();
    }
}

void GameManager::traceResyncAndWelcome(const ResyncTable& message) {
    if (mTrace != nullptr) {
        mTrace->write("resync", TraceWriter::Fields{{"seat", message.playerID},
                                                    {"turn", model().turn()},
                                                    {"drawn", notationsOf(message.drawn)},
                                                    {"discarded", notationsOf(message.discarded)}});
    }
    std::string banner = TableTexts::YOU_ARE_BACK;
    if (!message.drawn.empty()) {
        banner += std::string("\n") + TableTexts::DRAWN_FOR_YOU + cardList(message.drawn);
    }
    if (!message.discarded.empty()) {
        banner += std::string("\n") + TableTexts::DISCARDED_FOR_YOU + cardList(message.discarded);
    }
    startHint(banner, 4.0);
}

void GameManager::layOutRestoredTable() {
    const TableModel& table = model();
    if (const std::optional<CardId> joker = table.jokerCard()) {
        Card* card = makeCard(*joker);
        engine::SceneObject* object = objectOf(card);
        engine::SceneObject* place = mJokerTarget.get();
        if (object != nullptr && place != nullptr) {
            object->setParent(place, false);
            object->setLocalPosition({});
            object->setLocalScale({0.9f, 0.9f, 1.0f});
            object->setEulerAngles(place->eulerAngles());
            CardView* face = view(card);
            face->turnFaceUp();
            face->setFaceVisible();
            setLocation(*card, CardLocation::JokerPlace);
            object->setActive(true);
            turnUpJokerCard(*card);
            mJokerCard = card;
            mJokers.mJokerCard = card;
        }
    }
    const auto isJoker = [this](const Card& card) {
        return mJokerCard != nullptr && card.mFaceValue == mJokerCard->mFaceValue;
    };
    // The stock: its next card laid out, made as at any deal (a rebuilt stock's cards too,
    // none of which is on this table yet).
    mStockRebuildsLaidOut = table.reshuffles();
    if (engine::SceneObject* stock = mDeck.get()) {
        stock->setActive(true);
    }
    dealTopCard();
    // The discard pile, its top last; the show's closing card face down above it.
    for (const CardId id : table.pile()) {
        Card* card = makeCard(id);
        engine::SceneObject* object = objectOf(card);
        if (object == nullptr || !mDiscardArea) {
            continue;
        }
        object->setParent(mDiscardArea.get(), false);
        object->setLocalPosition({});
        object->setLocalScale({1.0f, 1.0f, 1.0f});
        CardView* face = view(card);
        face->turnFaceUp();
        face->setFaceVisible();
        if (isJoker(*card)) {
            face->showJokerIcon();
        }
        setLocation(*card, CardLocation::Pile);
        object->setActive(true);
        object->setAsLastSibling();
    }
    if (const std::optional<CardId> closing = table.closingCard()) {
        mClosingCardObject = makeCard(*closing);
        if (engine::SceneObject* object = objectOf(mClosingCardObject); object != nullptr && mDiscardArea) {
            object->setParent(mDiscardArea.get(), false);
            object->setLocalPosition({});
            view(mClosingCardObject)->turnFaceDown();
            setLocation(*mClosingCardObject, CardLocation::Pile);
            object->setActive(true);
            object->setAsLastSibling();
        }
    }
    // Every hand, in the order its cards arrived: the local one face up in its slots, the
    // others face down at their seats.
    for (const SeatState& seat : table.seats()) {
        TablePlayer* player = getPlayer(seat.mId);
        if (player == nullptr) {
            continue;
        }
        if (seat.mDeclared || seat.mLaidDown) {
            setActive(player->mDeclareIcon, true);
        }
        player->mPlayerMelds.clear();
        const bool local = player->mNetPlayer.mIsLocal;
        for (const CardId id : seat.mHand) {
            Card* card = makeCard(id);
            engine::SceneObject* object = objectOf(card);
            if (object == nullptr) {
                continue;
            }
            followModelHand(*player);
            CardView* face = view(card);
            if (local && mPlayerTarget) {
                object->setParent(mPlayerTarget.get(), false);
                object->setLocalPosition(handSlot(static_cast<int>(player->mCards.indexOf(card))));
                object->setLocalScale({1.0f, 1.0f, 1.0f});
                face->turnFaceUp();
                face->setFaceVisible();
                face->mIsFaceUpdated = true;
                if (isJoker(*card)) {
                    face->showJokerIcon();
                }
                setLocation(*card, CardLocation::LocalHand);
                object->setActive(true);
            } else if (engine::SceneObject* place = player->mSeatPosition.get()) {
                object->setParent(place, false);
                object->setLocalPosition({});
                object->setLocalScale({0.5f, 0.5f, 0.5f});
                face->turnFaceDown();
                setLocation(*card, CardLocation::OtherHand);
                object->setActive(false);
            }
        }
        if (seat.mDeclared) {
            restoreDeclaration(*player, seat);
        }
    }
    const int turn = table.turn();
    if (turn != 0 && !inShowMode()) {
        if (TablePlayer* holder = getPlayer(turn); holder != nullptr && !holder->mIsAI) {
            startTimer(turn);
        }
    }
    if (TablePlayer* local = getLocalPlayer()) {
        sort();
        startRoutine(makeCardsDraggable(*local, true));
    }
}

void GameManager::restoreDeclaration(TablePlayer& player, const SeatState& seat) {
    std::vector<const Card*> grouped;
    for (const std::vector<CardId>& group : seat.mGroups) {
        Meld meld;
        for (const CardId id : group) {
            if (Card* card = player.getCardGameObject(cardOf(id))) {
                meld.mCards.push_back(card);
                grouped.push_back(card);
            }
        }
        player.mPlayerMelds.push_back(meld);
    }
    Meld loose;
    for (Card* card : player.mCards) {
        if (std::find(grouped.begin(), grouped.end(), card) == grouped.end()) {
            loose.mCards.push_back(card);
        }
    }
    if (!loose.mCards.empty()) {
        player.mPlayerMelds.push_back(loose);
    }
}

void GameManager::handBackSeat(int seatId) {
    TablePlayer* player = getPlayer(seatId);
    if (player == nullptr) {
        return;
    }
    player->mIsAI = false;
    player->mBackAfterTurn = false;
    showSeatReconnecting(seatId, false);
    if (mTrace != nullptr) {
        mTrace->write("seatBack", TraceWriter::Fields{{"seat", seatId}});
    }
}

} // namespace velmora
