// The local seat's automatic play.
#include "table/LocalBot.h"

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "profile/GameContext.h"
#include "table/CardHolder.h"
#include "table/Draggable.h"
#include "table/GameManager.h"

namespace velmora {

namespace {

// Drops the depth, since pointer events work with two coordinates.
engine::Vector2 at(const engine::SceneObject& object) {
    const engine::Vector3 position = object.position();
    return {position.x, position.y};
}

// A card without an object counts as not arrived, so the caller goes on waiting.
bool tablesAtRest(GameManager& table, TablePlayer& local) {
    // Every hand card has arrived in the hand area (none still flying from the stock).
    for (const Card* card : local.mCards) {
        const engine::SceneObject* object = objectOf(card);
        if (object == nullptr || object->parent() != table.mPlayerTarget.get()) {
            return false;
        }
    }
    return true;
}

} // namespace

// Checked every frame, but only one routine runs at a time: while mActing is running nothing new
// starts. When it ends, the table's state decides afresh what to do.
void LocalBot::update() {
    if (mActing.isRunning()) {
        return;
    }
    GameManager* table = GameManager::instance(app());
    TablePlayer* local = table == nullptr ? nullptr : table->getLocalPlayer();
    // A seat the computer plays (its app is in the background) is not the person's to play.
    if (local == nullptr || table->dealing() || table->handDown(local->mID) || table->animated ||
        local->mIsAI) {
        return;
    }
    if (table->inShowMode()) {
        // The seat in mRoundWinner starts nothing here. After a show of its own, the bot groups
        // and declares within playTurn.
        if (!table->handDown(local->mID) && local->mID != app().context<GameContext>().mRoundWinner) {
            mActing = startRoutine(groupAndDeclare());
        }
        return;
    }
    if (table->localPlayerMayDraw()) {
        mActing = startRoutine(playTurn());
    }
}

// Plays a card by sending its Draggable the begin, drag and end events of a real gesture, so the
// bot's cards take the same path as a person's. If the hand or the pile is missing, the drag ends
// where it began.
void LocalBot::drag(Card& card, bool intoHand) {
    GameManager* table = GameManager::instance(app());
    engine::SceneObject* object = objectOf(&card);
    auto* handler = object == nullptr ? nullptr : object->getComponent<Draggable>();
    if (table == nullptr || handler == nullptr) {
        return;
    }
    // Held to the end of the method, so moves submitted while the three handlers run are recorded
    // as the bot's.
    const TableSession::OriginScope bot = table->mSession.madeBy(MoveOrigin::LocalBot);
    const engine::Vector2 from = at(*object);
    engine::Vector2 to = from;
    if (intoHand) {
        // The right end of the hand row.
        if (engine::SceneObject* hand = table->mPlayerTarget.get()) {
            const engine::Vector3 slot = table->handSlot(NUM_OF_CARDS);
            const engine::Vector3 world = hand->position() + slot;
            to = {world.x, world.y};
        }
    } else if (engine::SceneObject* pile = table->mDiscardArea.get()) {
        to = at(*pile);
    }
    handler->onBeginDrag(engine::PointerEvent{from, {}, from});
    handler->onDrag(engine::PointerEvent{to, to - from, from});
    handler->onEndDrag(engine::PointerEvent{to, {}, from});
}

// Looks for a card whose discard lets the hand be shown. It tries each in turn on copies of the
// hand and takes the first where no card is left over and isShow accepts the melds. It needs
// exactly one card above NUM_OF_CARDS, so before the draw it gives null.
Card* LocalBot::closingCard(TablePlayer& local) const {
    if (local.mCards.size() != NUM_OF_CARDS + 1) {
        return nullptr;
    }
    for (Card* candidate : local.mCards) {
        CardList rest = local.mCards;
        rest.remove(candidate);
        CardList leftover = rest;
        MeldList melds = local.mRummy.getMelds(leftover);
        if (leftover.empty() && local.isShow(melds)) {
            return candidate;
        }
    }
    return nullptr;
}

// Groups as a person would: it selects a meld's cards and then calls onGroup, one meld at a time.
// Melds of fewer than 3 cards stay ungrouped. The table is not checked here, so callers must have
// found it already.
void LocalBot::groupMelds(TablePlayer& local) {
    GameManager* table = GameManager::instance(app());
    const TableSession::OriginScope bot = table->mSession.madeBy(MoveOrigin::LocalBot);
    for (const Meld& meld : local.getAllMelds()) {
        if (meld.getCardCount() < 3) {
            continue;
        }
        for (Card* card : meld.mCards) {
            // The meld's cards are matched to the cards the hand holds, whose objects can be
            // selected.
            Card* held = local.getCardGameObject(*card);
            if (engine::SceneObject* object = objectOf(held)) {
                table->selectCard(*object);
            }
        }
        table->onGroup();
    }
}

// Plays one turn: draw, wait for the hand to settle, then show if a closing card exists, else
// discard.
engine::Routine LocalBot::playTurn() {
    co_await engine::wait(mThinkSeconds);
    // Nothing of the table is kept across a wait: the table the turn began on, by handle
    // (null once that table is gone), and its seat looked up again after every wait.
    const engine::Handle<GameManager> table(GameManager::instance(app()));
    TablePlayer* local = table ? table->getLocalPlayer() : nullptr;
    if (local == nullptr || !table->localPlayerMayDraw()) {
        co_return;
    }
    Card* open = table->pileTop();
    // The open card is taken only if it may be dragged and helps the hand; otherwise the stock's
    // top is drawn. With an empty stock the open card is used even if it does not help.
    const bool takeOpen = open != nullptr && holderOf(*open).mIsDraggable && local->isDiscardCardUseful(open);
    Card* source = takeOpen ? open : table->stockTop();
    if (source == nullptr) {
        source = open;
    }
    if (source == nullptr) {
        co_return;
    }
    drag(*source, true);
    co_await engine::wait(mThinkSeconds);
    // The seat is looked up again in each round, since the table may go away between frames.
    for (;;) {
        local = table ? table->getLocalPlayer() : nullptr;
        if (local == nullptr) {
            co_return;
        }
        if (tablesAtRest(*table, *local)) {
            break;
        }
        co_await engine::nextFrame();
    }
    // If the draw was refused the hand has not grown, so the turn stops here; update can start a
    // new try while the seat may still draw.
    if (!table->holdsTurn(local->mID) || local->mCards.size() <= NUM_OF_CARDS) {
        co_return;
    }
    if (Card* closing = closingCard(*local)) {
        if (engine::SceneObject* object = objectOf(closing)) {
            table->selectCard(*object);
            {
                // Closed before the wait so that it marks only the show; the grouping and
                // declaring below open a scope of their own.
                const TableSession::OriginScope bot = table->mSession.madeBy(MoveOrigin::LocalBot);
                table->onShow();
            }
            co_await engine::wait(mThinkSeconds);
            if (TablePlayer* shown = table ? table->getLocalPlayer() : nullptr) {
                const TableSession::OriginScope bot = table->mSession.madeBy(MoveOrigin::LocalBot);
                groupMelds(*shown);
                table->onDeclare();
            }
            co_return;
        }
    }
    if (Card* card = local->getDiscardCard()) {
        drag(*card, false);
    }
}

// Answers another seat's show. The wait is twice the usual thinking time, and everything is
// checked again after it because the show may have ended or the seat changed hands.
engine::Routine LocalBot::groupAndDeclare() {
    co_await engine::wait(mThinkSeconds * 2.0);
    GameManager* table = GameManager::instance(app()); // looked up after the wait
    TablePlayer* local = table == nullptr ? nullptr : table->getLocalPlayer();
    if (local == nullptr || table->handDown(local->mID) || !table->inShowMode() || local->mIsAI) {
        co_return; // declared meanwhile, or the computer has the seat now
    }
    const TableSession::OriginScope bot = table->mSession.madeBy(MoveOrigin::LocalBot);
    groupMelds(*local);
    table->onDeclare();
}

} // namespace velmora
