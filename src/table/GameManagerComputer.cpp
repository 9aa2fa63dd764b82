// Computer seats' turns: a random think, the open card when the rules find it useful and
// the stock's top card otherwise, a second pause, then a declaration when the hand is a
// correct show, else the discard the rules choose, and the turn passes on.
#include "table/GameManager.h"

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "table/CardHolder.h"

namespace velmora {

// Carries a computer seat through its turn as a chain of routines: playAiTurn draws, then at a
// table that is not networked showOrDiscardAI declares or starts discardAI, which gives up a card.
// The routines note mTurns before their first wait and stop after it if the count has moved or the
// seat has left. Draws and discards go to the model first, and the cards on screen follow only an
// accepted move.
bool GameManager::computerStillPlays(int playerID, int turn) const {
    const TablePlayer* player = getPlayer(playerID);
    return player != nullptr && player->mIsAI && !hasLeft(player->mID) && mTurns == turn;
}

engine::Routine GameManager::playAiTurn(int playerID) {
    // A draw of 25 gives a think of 2.5, and later a pause of 1.25 after a stock card or about
    // 0.83 after the open card.
    const double think = mRandomGen.range(10, 70) / 10.0;
    TablePlayer* player = getPlayer(playerID);
    if (player == nullptr) {
        co_return;
    }
    const int turn = mTurns;
    Card* open = pileTop();
    const bool useful = open != nullptr && player->isDiscardCardUseful(open);
    co_await engine::wait(think);
    if (inShowMode() || !computerStillPlays(playerID, turn)) {
        co_return;
    }
    const bool online = isNetworked(gameMode());
    open = pileTop();
    // With no stock card to draw, the open card is taken even when it is not useful; with neither,
    // the routine ends.
    if ((useful && open != nullptr) || stockTop() == nullptr) {
        if (open == nullptr) {
            co_return;
        }
        Card* card = open;
        if (!submit(Move::takeOpenCard(playerID, cardIdOf(*card)).from(MoveOrigin::Computer))) {
            co_return;
        }
        startRoutine(dealCard(playerID, card, false));
        settleDiscardPile();
        mSession.settle();
        if (online) {
            co_return;
        }
        co_await engine::wait(think / 3.0);
    } else {
        // Read before the move, because stockTop() follows the model and would give the next card
        // once the draw is accepted.
        Card* card = stockTop();
        const MoveResult drawn = submit(Move::drawFromStock(playerID).from(MoveOrigin::Computer));
        if (!drawn) {
            co_return;
        }
        expectSameCard(drawn, card, "playAiTurn");
        if (engine::SceneObject* object = objectOf(card)) {
            object->setActive(true);
        }
        startRoutine(dealCard(playerID, card, true));
        dealTopCard();
        mSession.settle();
        if (online) {
            co_return;
        }
        co_await engine::wait(think * 0.5);
    }
    discardAICard(playerID);
}

void GameManager::discardAICard(int playerID) {
    startRoutine(showOrDiscardAI(playerID));
}

engine::Routine GameManager::showOrDiscardAI(int playerID) {
    const int turn = mTurns;
    if (gameMode() == GameMode::OFFLINE) {
        co_await engine::wait(0.1);
    } else {
        co_await engine::wait(mRandomGen.range(10, 50) / 10.0);
    }
    TablePlayer* player = getPlayer(playerID);
    if (player == nullptr || !computerStillPlays(playerID, turn)) {
        co_return;
    }
    if (player->isShowCorrect()) {
        declarePlayerCards(player->mID);
        stopTimer(playerID);
        co_return;
    }
    // discardAI waits 0.3 before it discards, so the timer stops about 0.4 after the card has
    // gone.
    startRoutine(discardAI(playerID));
    co_await engine::wait(0.7);
    stopTimer(playerID);
}

engine::Routine GameManager::discardAI(int playerID) {
    const int turn = mTurns;
    co_await engine::wait(0.3);
    TablePlayer* player = getPlayer(playerID);
    // A hand that has not drawn, or has already discarded, gives up nothing: where thirteen are
    // dealt, fourteen cards pass and thirteen do not.
    if (player != nullptr && computerStillPlays(playerID, turn) && player->mCards.size() > NUM_OF_CARDS) {
        discardAICard(*player, getAiDiscardCard(*player));
    }
    co_await engine::wait(0.65);
}

Card* GameManager::getAiDiscardCard(TablePlayer& player) {
    return player.getDiscardCard();
}

void GameManager::discardAICard(TablePlayer& player, Card* card) {
    if (card == nullptr || !submit(Move::discard(player.mID, cardIdOf(*card)).from(MoveOrigin::Computer))) {
        return;
    }
    discardCard(card);
    if (!isNetworked(gameMode())) {
        startRoutine(changeTurn(player.mID));
    }
    mSession.settle();
}

} // namespace velmora
