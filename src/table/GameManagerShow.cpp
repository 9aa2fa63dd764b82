// Show and declaration: the local player's show and declare, show mode after another
// seat's valid show, the declarations of computer seats, the wrong first show, and the
// losing points of each seat.
#include "table/GameManager.h"
#include "table/TableTexts.h"

#include "cards/CardNotation.h"
#include "engine/App.h"
#include "engine/SceneObject.h"
#include "profile/Chips.h"
#include "table/CardView.h"
#include "table/OnlineSync.h"
#include "table/SceneSwitches.h"
#include "table/TraceWriter.h"

#include <optional>

namespace velmora {

namespace {


// Writes one inner list per group, in group order; a seat without groups gives an empty list.
TraceWriter::Fields meldsField(const MeldList& melds) {
    TraceWriter::Fields list = TraceWriter::Fields::array();
    for (const Meld& meld : melds) {
        TraceWriter::Fields cards = TraceWriter::Fields::array();
        for (const Card* card : meld.mCards) {
            cards.push_back(toNotation(*card));
        }
        list.push_back(std::move(cards));
    }
    return list;
}

} // namespace

// Turns the table's card pointers into the ids the model works with, in the same order.
std::vector<CardId> GameManager::cardIds(const CardList& cards) {
    std::vector<CardId> ids;
    ids.reserve(cards.size());
    for (const Card* card : cards) {
        ids.push_back(cardIdOf(*card));
    }
    return ids;
}

std::vector<std::vector<CardId>> GameManager::groupIds(const MeldList& melds) {
    std::vector<std::vector<CardId>> groups;
    for (const Meld& meld : melds) {
        groups.push_back(cardIds(meld.mCards));
    }
    return groups;
}

// Lays the seat's hand down in the model and, only when the model accepts, on the table. Callers
// fill mPlayerMelds first, since the groups sent are taken from it, and must stop when this
// returns false: no icon or trace has been made then.
bool GameManager::markDeclared(TablePlayer& player) {
    // A seat that left the game makes no more moves of its own: its cards are laid down for
    // the results, once.
    std::vector<std::vector<CardId>> groups = groupIds(player.mPlayerMelds);
    const bool left = hasLeft(player.mID);
    const Move move = left ? Move::layDown(player.mID, std::move(groups))
                           : Move::declare(player.mID, std::move(groups));
    if (!submit(move)) {
        reportDisagreement("markDeclared: the model refused the declaration of seat " +
                           std::to_string(player.mID));
        return false;
    }
    if (left && !mSession.remote()) {
        mOnlineSync->sendLaidDownHand(player.mID);
    }
    setActive(player.mDeclareIcon, true);
    traceDeclaration(player);
    return true;
}

// Reads groups and points as they stand now. restoreTable also calls it for hands declared
// earlier, after restoreDeclaration has put their groups back.
void GameManager::traceDeclaration(TablePlayer& player) {
    if (mTrace == nullptr) {
        return;
    }
    TraceWriter::Fields fields = TraceWriter::Fields::object();
    fields["seat"] = player.mID;
    fields["valid"] = verifyMelds(player);
    fields["points"] = roundPoints(player.mID);
    fields["melds"] = meldsField(player.mPlayerMelds);
    mTrace->write("declare", fields);
}

// Closes the game with the first selected card and moves the local seat on to grouping. The model
// is asked first, so a refused show leaves the card, the selection and the buttons as they were.
void GameManager::onShow() {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr) {
        return;
    }
    if (mSelectedCards.empty()) {
        startHint(TableTexts::SELECT_A_CARD_TO_SHOW, 2.5);
        return;
    }
    Card* card = mSelectedCards.front();
    if (!submit(Move::show(local->mID, cardIdOf(*card)))) {
        return;
    }
    if (CardView* face = view(card)) {
        face->turnFaceDown();
        face->forceSelect(false);
    }
    // The holder keeps its own selection flags besides the face's look; left set, the closed card
    // would still count as picked.
    holderOf(*card).mSelected = false;
    holderOf(*card).mTapState = false;
    closeCard(card);
    // The card is no longer part of the hand, so this pointer is how the teardown finds it.
    mClosingCardObject = card;
    traceCard("show", local->mID, card);
    layOutHandAfterShow(card);
    startRoutine(makeCardsDraggable(*local, false));
    makeDiscardAndDeckCardsDraggable(false);
    setActive(mShowBtn, false);
    hideHint();
    setActive(mSortBtn, false);
    setActive(mDeckBG, false);
    setActive(mGroupBtn, true);
    context().mCardsSelectable = true;
    clearSelection();
    // The same seat goes on, now to group and declare, so its running timer is replaced by a new
    // one.
    stopTimer(local->mID);
    startTimer(local->mID);
}

// Puts the local seat into grouping after another seat's show. Drawing and discarding are over, so
// the deck, pile and joker place disappear and dragging is switched off. A seat whose hand is
// already down is left alone.
void GameManager::setShowModeForPlayer() {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr || handDown(local->mID)) {
        return;
    }
    for (const engine::ObjectHandle* handle :
         {&mSortBtn, &mShowBtn, &mDeclareBtn, &mDeckBG, &mDeck, &mDiscardArea, &mJokerTarget}) {
        setActive(*handle, false);
    }
    setActive(mGroupBtn, true);
    context().mCardsSelectable = true;
    clearSelection();
    setTurnHint(TableTexts::GROUP_AND_DECLARE);
    startRoutine(makeCardsDraggable(*local, false));
    makeDiscardAndDeckCardsDraggable(false);
}

void GameManager::onDeclare() {
    if (localSeatPlayedElsewhere()) {
        // The master client's computer declares for the seat while it is away; a declaration
        // made here would reach nobody, or reach them as a second one.
        return;
    }
    stopAllTimers();
    setActive(mDeclareBtn, false);
    setActive(mGroupBtn, false);
    setActive(mSortBtn, false);
    context().mCardsSelectable = false;
    hideTurnHint();
    verifyShow();
}

// Gathers the cards that belong to no group (mGroupId of 0 or less) into one extra group. With 13
// cards of which 10 are grouped, the other three become a last group; with none loose, nothing is
// added.
void GameManager::addLooseCardsAsGroup(TablePlayer& player, const CardList& cards) {
    Meld loose;
    for (Card* card : cards) {
        if (card->mGroupId <= 0) {
            loose.addCard(card);
        }
    }
    if (loose.getCardCount() > 0) {
        player.mPlayerMelds.push_back(loose);
    }
}

// The loose cards must be added before isShow, so that the whole hand is judged and not just the
// groups the person made.
void GameManager::verifyShow() {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr) {
        return;
    }
    addLooseCardsAsGroup(*local, local->mCards);
    addLooseCardsAsGroup(*local, local->mGroupedCards);
    handleLocalPlayerDeclaration(local->isShow(local->mPlayerMelds));
}

// Offline there are three outcomes: a correct hand after an earlier declaration, a correct first
// one, which wins the round, and a wrong one, which costs its points. Online,
// declareLocalPlayerOnline takes over.
void GameManager::handleLocalPlayerDeclaration(bool isShowCorrect) {
    TablePlayer* local = getLocalPlayer();
    if (local == nullptr) {
        return;
    }
    if (onlineTable()) {
        declareLocalPlayerOnline(isShowCorrect);
        return;
    }
    GameContext& shared = context();
    const GameMode mode = gameMode();
    // Someone has declared before, so mRoundWinner stays as it is, and this correct hand pays
    // nothing.
    if (isShowCorrect && model().declarations() > 0) {
        if (!markDeclared(*local)) {
            return;
        }
        stopTimer(local->mID);
        startHint(TableTexts::GAME_DRAW, 7.0);
        if (mode == GameMode::FAKE_MULTIPLAYER) {
            startRoutine(declareFakePlayerMelds(0.5));
        }
        if (allDeclared()) {
            announceResults();
        }
        return;
    }
    if (isShowCorrect) {
        if (!markDeclared(*local)) {
            return;
        }
        shared.mRoundWinner = local->mID;
        setActive(mDeck, false);
        setActive(mDiscardArea, false);
        setActive(mJokerTarget, false);
        // All clocks start and the local one is stopped again, which leaves time running only for
        // the others.
        startAllTimers();
        stopTimer(local->mID);
        startHint(TableTexts::SHOW_CORRECT, 2.5);
        setTurnHint(TableTexts::WAITING_FOR_DECLARATIONS);
        startRoutine(declareFakePlayerMelds(0.75));
        return;
    }
    // Must be read before markDeclared, after which this seat's own declaration would be counted
    // too.
    const bool first = model().declarations() == 0;
    if (!markDeclared(*local)) {
        return;
    }
    const int points = roundPoints(local->mID);
    // The points are taken off as a negative amount: 30 points call addChips with -30. setChips
    // below then saves the lowered balance.
    local->mChips = addChips(local->mChips, -points);
    stopTimer(local->mID);
    setChips();
    // A wrong first show ends here with the dialog up; neither the computer seats' declarations
    // nor the results are started from this method.
    if (first) {
        showInfoDialog(TableTexts::WRONG_SHOW_TITLE, TableTexts::WRONG_SHOW_MESSAGE);
        return;
    }
    startHint(std::string(TableTexts::YOU_LOSE) + std::to_string(points), 7.0);
    if (allDeclared()) {
        announceResults();
    } else {
        startRoutine(declareFakePlayerMelds(0.5));
    }
}

bool GameManager::verifyMelds(TablePlayer& player) const {
    return player.isShow(player.mPlayerMelds);
}

// Shows, if nobody has yet, and declares for a seat the person here does not play. A hand already
// down makes it return, so repeated calls for one seat do no harm to the count.
void GameManager::declarePlayerCards(int playerId) {
    TablePlayer* player = getPlayer(playerId);
    if (player == nullptr || handDown(player->mID)) {
        return;
    }
    // A computer seat's show and declaration are the computer's moves.
    std::optional<TableSession::OriginScope> computer;
    if (player->mIsAI) {
        // The scope is optional so that it can cover the rest of the method for computer seats
        // only; the show, the declaration and settle() all fall inside it.
        computer.emplace(mSession, MoveOrigin::Computer);
    }
    GameContext& shared = context();
    const bool first = model().declarations() == 0;
    Card* leftOut = nullptr;
    if (player->mPlayerMelds.empty()) {
        std::size_t kept = 0;
        for (const Meld& meld : player->getAllMelds()) {
            if (meld.getCardCount() >= 3) {
                player->mPlayerMelds.push_back(meld);
                kept += meld.getCardCount();
            }
        }
        // Asked for after the kept groups are stored, because getUnmeldedCards compares the hand
        // with mPlayerMelds.
        const Meld rest = getUnmeldedCards(*player);
        // With 14 cards and groups of 3, 3, 3 and 4, kept is 13 and the one card over becomes the
        // closing card; it is not added as a group. With 10 kept and three over, those three form
        // the last group.
        if (rest.getCardCount() == 1) {
            leftOut = rest.mCards[0];
        }
        if (kept <= 12 && rest.getCardCount() > 0) {
            player->mPlayerMelds.push_back(rest);
        }
    }
    if (first) {
        // The show goes to the model before the declaration. Without a single card left over, an
        // empty CardId stands in for the closing card.
        if (!submit(Move::show(player->mID, leftOut != nullptr ? cardIdOf(*leftOut) : CardId{}))) {
            reportDisagreement("declarePlayerCards: the model refused the show");
            return;
        }
        // Out of the seat's hand now; the table clears it away with the other closing cards.
        if (leftOut != nullptr) {
            mClosingCardObject = leftOut;
        }
    }
    if (first && mTrace != nullptr) {
        // A computer shows with its whole hand; the card left out of its groups, if any,
        // stands for the closing card.
        TraceWriter::Fields fields = TraceWriter::Fields::object();
        fields["seat"] = player->mID;
        fields["card"] = leftOut != nullptr ? TraceWriter::Fields(toNotation(*leftOut))
                                            : TraceWriter::Fields();
        mTrace->write("show", fields);
    }
    if (!markDeclared(*player)) {
        return;
    }
    // The hand can now be seen, so each card with the joker's face value gets its icon.
    for (Card* card : player->mCards) {
        if (mJokerCard != nullptr && card->mFaceValue == mJokerCard->mFaceValue) {
            if (CardView* face = view(card)) {
                face->showJokerIcon();
            }
        }
    }
    startAllTimers();
    if (first) {
        shared.mRoundWinner = player->mID;
        setShowModeForPlayer();
        stopTimer(playerId);
        if (!onlineTable()) { // online the network layer has the other seats declare
            startRoutine(declareFakePlayerMelds(0.7));
        }
    } else {
        stopTimer(playerId);
    }
    mSession.settle(); // online, the declaration goes out (OnlineSync)
    if (onlineTable()) {
        return; // the master client announces once every seat has declared
    }
    if (allDeclared()) {
        announceResults();
    }
}

// Lays down the whole hand as one group, dropping earlier groups, and names no winner. It does not
// check whether the hand is down already; declareFakePlayerMelds does so before calling.
void GameManager::declarePlayerCardsInPrivateTable(int playerId) {
    TablePlayer* player = getPlayer(playerId);
    if (player == nullptr) {
        return;
    }
    player->mPlayerMelds.clear();
    player->mPlayerMelds.push_back(Meld(player->mCards));
    if (!markDeclared(*player)) {
        return;
    }
    stopTimer(playerId);
    mSession.settle();
}

// Computer seats declare first, then seats that left. A seat in both lists is passed over the
// second time because its hand is down. With a delay of 0.7, the first three declare after about
// 1.0, 1.3 and 1.6 seconds.
engine::Routine GameManager::declareFakePlayerMelds(double delay) {
    co_await engine::wait(delay);
    std::vector<int> order;
    for (const auto& player : mPlayers) {
        if (player->mIsAI) {
            order.push_back(player->mID);
        }
    }
    for (const auto& player : mPlayers) {
        if (hasLeft(player->mID)) {
            order.push_back(player->mID);
        }
    }
    for (const int id : order) {
        TablePlayer* player = getPlayer(id);
        if (player == nullptr || handDown(id)) {
            continue;
        }
        co_await engine::wait(0.3);
        // Looked up again because the table may have changed during the wait: the seat may be gone
        // or have declared meanwhile.
        player = getPlayer(id);
        if (player == nullptr || handDown(id)) {
            continue;
        }
        if (context().mGameMode == GameMode::PRIVATE_TABLE) {
            declarePlayerCardsInPrivateTable(id);
        } else {
            declarePlayerCards(id);
        }
    }
}

engine::Routine GameManager::declareEmergencyResults(int playerID, double delay) {
    co_await engine::wait(delay);
    context().mRoundWinner = playerID;
    emergencyDeclaration(playerID);
}

// Ends the game without a declaration in the model. The winner must be set before announceResults,
// whose routine reads it, and its loose cards are grouped here so that the results show them.
void GameManager::emergencyDeclaration(int winner) {
    context().mRoundWinner = winner;
    if (TablePlayer* player = getPlayer(winner)) {
        addLooseCardsAsGroup(*player, player->mCards);
    }
    announceResults();
}

int GameManager::getLosingPoints(TablePlayer& player) const {
    return player.getLosingPoints();
}

int GameManager::getMeldSum(TablePlayer& player, const Meld& meld) const {
    return player.getMeldSum(meld);
}

// Compares face value, symbol and deck, not pointers. The deck matters since the shoe can hold two
// cards alike: grouping one leaves its twin in the rest. With no groups at all, the whole hand is
// returned.
Meld GameManager::getUnmeldedCards(TablePlayer& player) const {
    Meld rest;
    for (Card* card : player.mCards) {
        bool melded = false;
        for (const Meld& meld : player.mPlayerMelds) {
            for (const Card* other : meld.mCards) {
                if (other->mFaceValue == card->mFaceValue && other->mSymbol == card->mSymbol &&
                    other->mDeck == card->mDeck) {
                    melded = true;
                    break;
                }
            }
            if (melded) {
                break;
            }
        }
        if (!melded) {
            rest.mCards.push_back(card);
        }
    }
    return rest;
}

} // namespace velmora
