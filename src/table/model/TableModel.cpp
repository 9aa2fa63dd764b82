// The table's rules for every move, and the changes an accepted move makes.
#include "table/model/TableModel.h"

#include "table/model/DeclarationScore.h"
#include "table/model/StockShuffle.h"

#include <algorithm>
#include <string>

namespace velmora {

namespace {

// Pairs a code from the refusal namespace with a sentence for the log; programs compare the code,
// so the wording can change freely.
Refusal refuse(const char* code, std::string reason) { return Refusal{code, std::move(reason)}; }

// Takes out the first match only and keeps the order of the rest, which matters because a hand is
// kept in the order its cards arrived. False means the card was not there and nothing changed.
bool removeCard(std::vector<CardId>& cards, CardId card) {
    const auto found = std::find(cards.begin(), cards.end(), card);
    if (found == cards.end()) {
        return false;
    }
    cards.erase(found);
    return true;
}

} // namespace

// These names are also written into snapshots as "phase" and looked up again on reading, so
// changing a spelling makes stored snapshots unreadable.
const char* toString(TurnPhase phase) {
    switch (phase) {
    case TurnPhase::Dealing: return "dealing";
    case TurnPhase::Drawing: return "drawing";
    case TurnPhase::Discarding: return "discarding";
    case TurnPhase::Passing: return "passing";
    case TurnPhase::Declaring: return "declaring";
    case TurnPhase::Finished: return "finished";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // warns of unhandled enumerators points at a newly added one.
    return "?";
}

const char* toString(MoveOrigin origin) {
    switch (origin) {
    case MoveOrigin::LocalPerson: return "localPerson";
    case MoveOrigin::TimeOut: return "timeOut";
    case MoveOrigin::Computer: return "computer";
    case MoveOrigin::LocalBot: return "localBot";
    case MoveOrigin::Remote: return "remote";
    }
    return "?";
}

const char* toString(MoveKind kind) {
    switch (kind) {
    case MoveKind::BeginTurn: return "beginTurn";
    case MoveKind::DrawFromStock: return "drawFromStock";
    case MoveKind::TakeOpenCard: return "takeOpenCard";
    case MoveKind::Discard: return "discard";
    case MoveKind::Show: return "show";
    case MoveKind::Group: return "group";
    case MoveKind::Declare: return "declare";
    case MoveKind::Leave: return "leave";
    case MoveKind::LayDown: return "layDown";
    }
    return "?";
}

// Resets everything and deals. The returned events tell each dealt card and the first open card;
// the joker is set without an event. No turn is given here: that takes a BeginTurn, and seatDue
// reads mFirstSeat to say whose it is.
TableEvents TableModel::startGame(const std::vector<int>& seatIds, const std::vector<CardId>& shoe,
                                  std::vector<int> shoeOrder, int firstSeat) {
    mState = TableSnapshot{};
    mState.mShoeOrder = std::move(shoeOrder);
    mState.mFirstSeat = firstSeat;
    for (const int id : seatIds) {
        SeatState& state = mState.mSeats.emplace_back();
        state.mId = id;
    }
    // The top of the stock is its back, where taking a card is cheap. Reversing puts the shoe's
    // first card on top: with seats 1 and 2 and a shoe a, b, c, d, seat 1 gets a and c, seat 2
    // gets b and d.
    mState.mStock.assign(shoe.rbegin(), shoe.rend());
    TableEvents events;
    for (int round = 0; round < NUM_OF_CARDS; ++round) {
        for (SeatState& seat : mState.mSeats) {
            // A shoe too short for the deal ends it here, with the cards dealt so far and neither
            // an open card nor a joker.
            if (mState.mStock.empty()) {
                return events;
            }
            seat.mHand.push_back(mState.mStock.back());
            mState.mStock.pop_back();
            events.push_back({TableEventKind::CardDrawn, seat.mId, seat.mHand.back(), true});
        }
    }
    if (!mState.mStock.empty()) {
        mState.mPile.push_back(mState.mStock.back());
        mState.mStock.pop_back();
        // Seat 0 stands for the table itself: no seat put this card down.
        events.push_back({TableEventKind::CardDiscarded, 0, mState.mPile.back()});
    }
    // The joker leaves the stock for good: it is kept apart in mJoker, so it can be neither drawn
    // nor shuffled back in.
    if (!mState.mStock.empty()) {
        mState.mJoker = mState.mStock.back();
        mState.mStock.pop_back();
    }
    return events;
}

// Null for an unknown id. The pointer goes into mSeats, so it is good only until startGame
// replaces the state.
const SeatState* TableModel::seat(int id) const {
    for (const SeatState& state : mState.mSeats) {
        if (state.mId == id) {
            return &state;
        }
    }
    return nullptr;
}

SeatState* TableModel::findSeat(int id) {
    // Shares the search with the const version. Casting the const away is sound because this
    // method is not const, so the state it points into can be changed.
    return const_cast<SeatState*>(std::as_const(*this).seat(id));
}

std::optional<CardId> TableModel::openCard() const {
    if (mState.mPile.empty()) {
        return std::nullopt;
    }
    return mState.mPile.back();
}

// An unknown seat holds nothing, so callers need no seat check of their own before asking.
bool TableModel::holds(int seatId, CardId card) const {
    const SeatState* state = seat(seatId);
    return state != nullptr && std::find(state->mHand.begin(), state->mHand.end(), card) != state->mHand.end();
}

// seatId is optional and is written only when the answer is Hand; otherwise it keeps the caller's
// value.
CardPlace TableModel::placeOf(CardId card, int* seatId) const {
    for (const SeatState& state : mState.mSeats) {
        if (std::find(state.mHand.begin(), state.mHand.end(), card) != state.mHand.end()) {
            if (seatId != nullptr) {
                *seatId = state.mId;
            }
            return CardPlace::Hand;
        }
    }
    if (std::find(mState.mPile.begin(), mState.mPile.end(), card) != mState.mPile.end()) {
        return CardPlace::Pile;
    }
    // An empty optional never equals a card, so before a joker or a closing card is set these two
    // tests simply fail.
    if (mState.mJoker == card) {
        return CardPlace::Joker;
    }
    if (mState.mClosing == card) {
        return CardPlace::Closed;
    }
    // What is left over. The stock is not searched, so a card that is nowhere in the game is also
    // said to be in the stock.
    return CardPlace::Stock;
}

// The checks shared by drawing, discarding and showing. wanted is the phase the move needs,
// Drawing or Discarding. The order decides which reason is given when several apply: a seat that
// left hears that, and not that it lacks the turn.
std::optional<Refusal> TableModel::checkTurn(const Move& move, TurnPhase wanted) const {
    const SeatState* state = seat(move.mSeat);
    if (state == nullptr) {
        return refuse(refusal::noSuchSeat, "there is no seat " + std::to_string(move.mSeat));
    }
    if (state->mLeft) {
        return refuse(refusal::seatLeft, "seat " + std::to_string(move.mSeat) + " has left");
    }
    switch (mState.mPhase) {
    case TurnPhase::Declaring: return refuse(refusal::showMade, "a show was made; only declarations remain");
    case TurnPhase::Finished: return refuse(refusal::gameOver, "the game is over");
    case TurnPhase::Dealing: return refuse(refusal::stillDealing, "the cards are still being dealt");
    default: break;
    }
    if (mState.mTurn != move.mSeat) {
        return refuse(refusal::notYourTurn, "seat " + std::to_string(move.mSeat) +
                                                " does not hold the turn (seat " + std::to_string(mState.mTurn) + " does)");
    }
    // mTurn still names the seat that has just discarded, so it gets past the turn check above and
    // has to be stopped by the phase.
    if (mState.mPhase == TurnPhase::Passing) {
        return refuse(refusal::turnOver, "the seat has discarded; its turn is over");
    }
    if (wanted == TurnPhase::Drawing && mState.mPhase == TurnPhase::Discarding) {
        return refuse(refusal::alreadyDrawn, "the seat has drawn already this turn");
    }
    if (wanted == TurnPhase::Discarding && mState.mPhase == TurnPhase::Drawing) {
        return refuse(refusal::notDrawnYet, "the seat must draw before it discards or shows");
    }
    return std::nullopt;
}

std::optional<Refusal> TableModel::checkBeginTurn(const Move& move) const {
    const SeatState* state = seat(move.mSeat);
    if (state == nullptr) {
        return refuse(refusal::noSuchSeat, "there is no seat " + std::to_string(move.mSeat));
    }
    if (mState.mPhase == TurnPhase::Declaring || mState.mPhase == TurnPhase::Finished) {
        return refuse(refusal::showMade, "a show was made; no more turns are given");
    }
    if (state->mLeft) {
        return refuse(refusal::seatLeft, "seat " + std::to_string(move.mSeat) + " has left");
    }
    // A turn may be taken over only from a holder that has left. While the holder is still in the
    // game it has to discard first, which moves the phase to Passing.
    if (mState.mPhase == TurnPhase::Drawing || mState.mPhase == TurnPhase::Discarding) {
        const SeatState* holder = seat(mState.mTurn);
        if (holder != nullptr && !holder->mLeft) {
            return refuse(refusal::turnNotOver, "seat " + std::to_string(mState.mTurn) +
                                                    " holds the turn and has not discarded");
        }
    }
    // 0 means that no particular seat is due, as at the start of a game without a first seat; then
    // any seat still in the game may begin.
    const int due = seatDue();
    if (due != 0 && due != move.mSeat) {
        return refuse(refusal::notNextSeat, "the turn goes to seat " + std::to_string(due) + ", not seat " +
                                                std::to_string(move.mSeat));
    }
    return std::nullopt;
}

std::optional<Refusal> TableModel::checkDeclare(const Move& move) const {
    const SeatState* state = seat(move.mSeat);
    if (state == nullptr) {
        return refuse(refusal::noSuchSeat, "there is no seat " + std::to_string(move.mSeat));
    }
    // Outside Declaring there are two reasons to tell apart: the game has finished, or no show has
    // been made yet.
    if (mState.mPhase != TurnPhase::Declaring) {
        return refuse(mState.mPhase == TurnPhase::Finished ? refusal::gameOver : refusal::noShowYet,
                      "declarations follow a show");
    }
    if (state->mLeft) {
        // Its cards are laid down for the results by the table, not declared.
        return refuse(refusal::seatLeft, "seat " + std::to_string(move.mSeat) + " has left");
    }
    if (state->mDeclared) {
        return refuse(refusal::alreadyDeclared, "the seat has declared already");
    }
    if (!ownsGroups(move.mSeat, move.mGroups)) {
        return refuse(refusal::notInHand, "the declared groups are not the seat's cards");
    }
    return std::nullopt;
}

// The counterpart of checkDeclare for seats that left. It also allows Finished, since the last
// declaration can end the game before such a hand is laid down.
std::optional<Refusal> TableModel::checkLayDown(const Move& move) const {
    const SeatState* state = seat(move.mSeat);
    if (state == nullptr) {
        return refuse(refusal::noSuchSeat, "there is no seat " + std::to_string(move.mSeat));
    }
    if (mState.mPhase != TurnPhase::Declaring && mState.mPhase != TurnPhase::Finished) {
        return refuse(refusal::noShowYet, "hands are laid down for the results after a show");
    }
    if (!state->mLeft) {
        return refuse(refusal::stillInGame, "seat " + std::to_string(move.mSeat) + " is in the game: it declares");
    }
    // A seat that declared and left afterwards has its groups on the table already, so laying it
    // down again would overwrite them.
    if (state->mLaidDown || state->mDeclared) {
        return refuse(refusal::alreadyLaidDown, "the seat's hand is down already");
    }
    if (!ownsGroups(move.mSeat, move.mGroups)) {
        return refuse(refusal::notInHand, "the laid-down groups are not the seat's cards");
    }
    return std::nullopt;
}

// True if each card named is in the hand and named once over all groups. Cards left out are fine,
// and so are empty groups or no groups at all.
bool TableModel::ownsGroups(int seatId, const std::vector<std::vector<CardId>>& groups) const {
    std::vector<CardId> named;
    for (const auto& group : groups) {
        named.insert(named.end(), group.begin(), group.end());
    }
    return std::all_of(named.begin(), named.end(), [&](CardId card) {
        // Counted over the joined list, so a card repeated in one group and a card put into two
        // groups both fail: {a, b, c} and {c, d, e} count c twice.
        return holds(seatId, card) && std::count(named.begin(), named.end(), card) == 1;
    });
}

// Decides without changing anything, so it can also be asked whether a move would be accepted. The
// changing methods rely on it: they take the back of a pile and follow seat pointers without
// testing them again.
std::optional<Refusal> TableModel::check(const Move& move) const {
    switch (move.mKind) {
    case MoveKind::BeginTurn: return checkBeginTurn(move);
    case MoveKind::DrawFromStock:
        if (auto refused = checkTurn(move, TurnPhase::Drawing)) {
            return refused;
        }
        if (mState.mStock.empty()) {
            return refuse(refusal::stockEmpty, "the stock is empty");
        }
        return std::nullopt;
    case MoveKind::TakeOpenCard:
        if (auto refused = checkTurn(move, TurnPhase::Drawing)) {
            return refused;
        }
        // The move names the card it expects, so a take that was decided on while another card lay
        // on top is refused and does not pick up the wrong one.
        if (mState.mPile.empty() || mState.mPile.back() != move.mCard) {
            return refuse(refusal::notPileTop, "only the discard pile's top card can be taken");
        }
        return std::nullopt;
    case MoveKind::Discard:
        if (auto refused = checkTurn(move, TurnPhase::Discarding)) {
            return refused;
        }
        if (!holds(move.mSeat, move.mCard)) {
            return refuse(refusal::notInHand, "the seat does not hold that card");
        }
        return std::nullopt;
    case MoveKind::Show:
        if (auto refused = checkTurn(move, TurnPhase::Discarding)) {
            return refused;
        }
        // An invalid card stands for showing the whole hand, so only a named closing card has to
        // be in the hand.
        if (move.mCard.valid() && !holds(move.mSeat, move.mCard)) {
            return refuse(refusal::notInHand, "the seat does not hold its closing card");
        }
        return std::nullopt;
    // Needs no turn: a hand may be grouped at other seats' turns too, until the game is finished.
    case MoveKind::Group: {
        if (seat(move.mSeat) == nullptr) {
            return refuse(refusal::noSuchSeat, "there is no seat " + std::to_string(move.mSeat));
        }
        if (mState.mPhase == TurnPhase::Finished) {
            return refuse(refusal::gameOver, "the game is over");
        }
        if (static_cast<int>(move.mCards.size()) < MIN_GROUP_CARDS) {
            return refuse(refusal::groupTooSmall, "a group needs at least 3 cards");
        }
        for (const CardId card : move.mCards) {
            if (!holds(move.mSeat, card)) {
                return refuse(refusal::notInHand, "the seat does not hold every card of the group");
            }
        }
        return std::nullopt;
    }
    case MoveKind::Declare: return checkDeclare(move);
    case MoveKind::LayDown: return checkLayDown(move);
    // Has no phase or turn condition: a seat can leave at any time, but only once.
    case MoveKind::Leave: {
        const SeatState* state = seat(move.mSeat);
        if (state == nullptr) {
            return refuse(refusal::noSuchSeat, "there is no seat " + std::to_string(move.mSeat));
        }
        if (state->mLeft) {
            return refuse(refusal::seatLeft, "seat " + std::to_string(move.mSeat) + " has left");
        }
        return std::nullopt;
    }
    }
    return refuse(refusal::noSuchSeat, "unknown move");
}

// The one way in for moves after the deal. A refusal returns before any change is made; otherwise
// one method below changes the state and lists its events in the order they are to be played.
MoveResult TableModel::apply(const Move& move) {
    if (std::optional<Refusal> refused = check(move)) {
        return *std::move(refused);
    }
    TableEvents events;
    switch (move.mKind) {
    case MoveKind::BeginTurn: events = beginTurn(move.mSeat); break;
    case MoveKind::DrawFromStock: events = draw(move.mSeat, true); break;
    case MoveKind::TakeOpenCard: events = draw(move.mSeat, false); break;
    case MoveKind::Discard: events = discard(move.mSeat, move.mCard); break;
    case MoveKind::Show: events = show(move.mSeat, move.mCard); break;
    case MoveKind::Group:
        // Grouping leaves the model as it is and only reports the number of cards. The groups that
        // count are those that come with Declare or LayDown.
        events = {{TableEventKind::Grouped, move.mSeat, {}, false, static_cast<int>(move.mCards.size())}};
        break;
    case MoveKind::Declare: events = declare(move.mSeat, move.mGroups); break;
    case MoveKind::Leave: events = leave(move.mSeat); break;
    case MoveKind::LayDown: events = layDown(move.mSeat, move.mGroups); break;
    }
    // Stamped here in one place, so the methods below need not know the origin, and follow-on
    // events such as StockRebuilt carry it too.
    for (TableEvent& event : events) {
        event.mOrigin = move.mOrigin;
    }
    return events;
}

// Goes by seat id, not by position in the list, and skips seats that left. With seats 1, 2 and 4
// and seat 2 gone, the seat after 1 is 4, and after 4 it wraps to 1. 0 means that nobody is left,
// so real ids must be above 0.
int TableModel::nextSeat(int after) const {
    int next = 0;   // the lowest live id above `after`
    int lowest = 0; // the lowest live id
    for (const SeatState& state : mState.mSeats) {
        if (state.mLeft) {
            continue;
        }
        if (lowest == 0 || state.mId < lowest) {
            lowest = state.mId;
        }
        // after itself need not be in the game, so this also works for a holder that has just
        // left.
        if (state.mId > after && (next == 0 || state.mId < next)) {
            next = state.mId;
        }
    }
    return next != 0 ? next : lowest;
}

// The seat the next BeginTurn must name, or 0 if none is due: a turn is running, a show was made,
// or the game has no first seat.
int TableModel::seatDue() const {
    switch (mState.mPhase) {
    case TurnPhase::Dealing: {
        if (mState.mFirstSeat == 0) {
            return 0;
        }
        const SeatState* first = seat(mState.mFirstSeat);
        // A first seat that left during the deal, or is not at the table, passes its turn to the
        // next one.
        return first != nullptr && !first->mLeft ? mState.mFirstSeat : nextSeat(mState.mFirstSeat);
    }
    case TurnPhase::Drawing:
    case TurnPhase::Discarding: {
        const SeatState* holder = seat(mState.mTurn);
        // A live holder keeps the turn, so nobody is due. If it left in the middle of its turn,
        // the turn moves on from its id.
        return holder != nullptr && !holder->mLeft ? 0 : nextSeat(mState.mTurn);
    }
    case TurnPhase::Passing: return nextSeat(mState.mTurn);
    case TurnPhase::Declaring:
    case TurnPhase::Finished: return 0;
    }
    return 0;
}

// Counts every seat that declared, including one that left afterwards.
int TableModel::declarations() const {
    return static_cast<int>(std::count_if(mState.mSeats.begin(), mState.mSeats.end(),
                                          [](const SeatState& state) { return state.mDeclared; }));
}

TableEvents TableModel::beginTurn(int seat) {
    TableEvents events;
    mState.mTurn = seat;
    mState.mPhase = TurnPhase::Drawing;
    // Comes before TurnBegun so that the new stock is there when the seat starts to draw. It
    // matters when the last draw emptied the stock with one card on the pile: the discard after it
    // makes two, and one of them can now become the stock.
    rebuildStockIfEmpty(events);
    events.push_back({TableEventKind::TurnBegun, seat, {}, false, 0});
    return events;
}

TableEvents TableModel::draw(int seatId, bool fromStock) {
    std::vector<CardId>& source = fromStock ? mState.mStock : mState.mPile;
    // Copied before pop_back, which destroys the element. check has made sure that the source is
    // not empty.
    const CardId card = source.back();
    source.pop_back();
    findSeat(seatId)->mHand.push_back(card);
    mState.mPhase = TurnPhase::Discarding;
    TableEvents events{{TableEventKind::CardDrawn, seatId, card, fromStock}};
    // Only a stock draw can empty the stock. The rebuild follows the CardDrawn event, so the drawn
    // card is seen to leave before the new stock appears.
    if (fromStock) {
        rebuildStockIfEmpty(events);
    }
    return events;
}

TableEvents TableModel::discard(int seatId, CardId card) {
    // The result is not looked at, since check found the card in this hand.
    removeCard(findSeat(seatId)->mHand, card);
    mState.mPile.push_back(card);
    // mTurn is left on this seat, because seatDue counts on from it to find the next one.
    mState.mPhase = TurnPhase::Passing;
    return {{TableEventKind::CardDiscarded, seatId, card}};
}

// Ends the turns for good: from Declaring no turn can be begun. The closing card goes to mClosing
// and not to the pile, so it is no longer part of the hand that gets scored, and the open card
// stays what it was.
TableEvents TableModel::show(int seatId, CardId card) {
    if (card.valid()) {
        removeCard(findSeat(seatId)->mHand, card);
        mState.mClosing = card;
    }
    mState.mShower = seatId;
    mState.mPhase = TurnPhase::Declaring;
    return {{TableEventKind::Shown, seatId, card}};
}

TableEvents TableModel::declare(int seatId, const std::vector<std::vector<CardId>>& groups) {
    SeatState& state = *findSeat(seatId);
    // Asked before mDeclared is set below; afterwards the count would be at least 1 and no
    // declaration would be the first.
    const bool first = declarations() == 0;
    const DeclarationScore score = scoreDeclaration(state.mHand, groups, mState.mJoker);
    state.mDeclared = true;
    state.mGroups = groups;
    state.mValidShow = score.mValidShow;
    // A wrong first show costs the full charge whatever its cards.
    state.mPoints = first && !score.mValidShow ? MAX_LOSING_POINTS : score.mPoints;
    // Only the first declaration can win. If it is not valid, mWinner is not set here, and a later
    // valid one does not set it either.
    if (first && score.mValidShow) {
        mState.mWinner = seatId;
    }
    TableEvents events{{TableEventKind::Declared, seatId, {}, false, 0, state.mPoints}};
    // Seats that left are not waited for, so the last declaration among those still in the game
    // ends it.
    const bool everyone = std::all_of(mState.mSeats.begin(), mState.mSeats.end(), [](const SeatState& seat) {
        return seat.mDeclared || seat.mLeft;
    });
    if (everyone) {
        mState.mPhase = TurnPhase::Finished;
        // Follows the Declared event of the same move. Its seat is the winner, not the seat that
        // declared last.
        events.push_back({TableEventKind::GameOver, mState.mWinner, {}, false, 0});
    }
    return events;
}

// Turn, phase and hand stay as they are. If the seat held the turn, seatDue now names the next
// seat, and the hand is kept for laying down after a show.
TableEvents TableModel::leave(int seatId) {
    SeatState& state = *findSeat(seatId);
    state.mLeft = true;
    // A seat that has declared keeps the points of its declaration; leaving afterwards costs
    // nothing more.
    if (!state.mDeclared) {
        state.mPoints = MAX_LOSING_POINTS;
    }
    return {{TableEventKind::SeatLeft, seatId, {}, false, 0, state.mPoints}};
}

// Nothing is scored here: the groups are stored for display, and the points in the event are those
// set when the seat left. The phase does not change either.
TableEvents TableModel::layDown(int seatId, const std::vector<std::vector<CardId>>& groups) {
    SeatState& state = *findSeat(seatId);
    state.mLaidDown = true;
    state.mGroups = groups;
    return {{TableEventKind::LaidDown, seatId, {}, false, 0, state.mPoints}};
}

// Does nothing while the stock has cards, or when the pile has fewer than two, since its top card
// has to stay open. Callers pass their own event list, so the rebuild lands at the right place in
// it.
void TableModel::rebuildStockIfEmpty(TableEvents& events) {
    if (!mState.mStock.empty() || mState.mPile.size() < 2) {
        return;
    }
    // All but the top card, copied before they are erased. A pile a, b, c, d gives a shuffled
    // stock of a, b and c, leaves d open and reports a count of 3.
    std::vector<CardId> cards(mState.mPile.begin(), mState.mPile.end() - 1);
    mState.mPile.erase(mState.mPile.begin(), mState.mPile.end() - 1);
    // Uses the count before it is raised: 0 for the first rebuild, 1 for the second. Raising it
    // first would give another order than clients that count this way, and their stocks would no
    // longer match.
    StockShuffle(mState.mShoeOrder, mState.mReshuffles).shuffle(cards);
    ++mState.mReshuffles;
    // Reversed as in startGame, so the first card of the shuffled list is the next one drawn.
    mState.mStock.assign(cards.rbegin(), cards.rend());
    events.push_back({TableEventKind::StockRebuilt, 0, {}, false, static_cast<int>(mState.mStock.size())});
}

} // namespace velmora
