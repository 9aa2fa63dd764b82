// The table model's door: each move in each phase, allowed or refused with its reason, and
// a refused move leaves the table as it was.
#include "table/model/TableModel.h"

#include "cards/CardNotation.h"
#include "rules/HandScoring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

namespace velmora {
namespace {

// The shoe in creation order dealt to seats 1 and 2 unless others are named: seat 1 holds
// ids 0, 2, .. 24, seat 2 holds 1, 3, .. 25, the open card is 26, the joker card 27 and the
// stock's next card 28.
TableModel dealtTable(const std::vector<int>& seats = {1, 2}, int firstSeat = 0) {
    // The order is the identity, so the card at shoe position n has id n, and a test can work out
    // by arithmetic which seat holds a card. With firstSeat left at 0 no seat is due first, and
    // the first turn may go to any seat; a test that needs a fixed opener has to pass one.
    std::vector<CardId> shoe;
    std::vector<int> order(SHOE_SIZE);
    std::iota(order.begin(), order.end(), 0);
    for (const int index : order) {
        shoe.push_back(CardId{index});
    }
    TableModel table;
    table.startGame(seats, shoe, order, firstSeat);
    return table;
}

// These four ids hold for the two-seat deal alone. Two hands of 13 use up ids 0 to 25, which
// leaves 26 for the open card. With three seats the hands take 0 to 38 and every later position
// moves, so those tests write their own ids.
constexpr CardId OPEN{26};
constexpr CardId SEAT1_CARD{0};
constexpr CardId SEAT2_CARD{1};
constexpr CardId STOCK_NEXT{28};

// Seat 1 is dealt first in each round of two, so its cards are the even ids in the order dealt: a
// count of 3 gives 0, 2, 4. The count must stay within 13, since the next even id, 26, is the open
// card.
std::vector<CardId> seat1Cards(int count) {
    std::vector<CardId> cards;
    for (int i = 0; i < count; ++i) {
        cards.push_back(CardId{2 * i});
    }
    return cards;
}

TEST(TableModelTest, DealsThirteenEachThenTheOpenCardAndTheJokerCard) {
    const TableModel table = dealtTable();
    EXPECT_EQ(table.phase(), TurnPhase::Dealing);
    ASSERT_EQ(table.seats().size(), 2u);
    EXPECT_EQ(table.seats()[0].mHand, seat1Cards(NUM_OF_CARDS));
    EXPECT_EQ(table.openCard(), OPEN);
    EXPECT_EQ(table.jokerCard(), CardId{27});
    // The two cards taken off besides the hands are the open card and the joker card.
    EXPECT_EQ(table.stock().size(), static_cast<std::size_t>(SHOE_SIZE - 2 * NUM_OF_CARDS - 2));
    // The stock is drawn from its back, so the vector runs opposite to the shoe: the next card to
    // draw is the last element.
    EXPECT_EQ(table.stock().back(), STOCK_NEXT);
}

TEST(TableModelTest, MovesInEachPhaseAreAllowedOrRefusedWithTheirReason) {
    // One row of the table test. Each move in before has to be accepted, since it only brings the
    // table to the state under test; move is the one judged, and refusedWith is the refusal code
    // it must give.
    struct MoveCase {
        const char* name;
        std::vector<Move> before;
        Move move;
        const char* refusedWith; // null: allowed
    };
    // Both are for seat 1, the first seat of the tables built in the loop below. After turn and
    // draw, seat 1 holds 14 cards: its 13 even ids and card 28.
    const Move turn = Move::beginTurn(1);
    const Move draw = Move::drawFromStock(1);
    // Where two refusals could fit, a row fixes which one comes first. Discarding for seat 2 names
    // a card that seat 2 does hold, so the answer must be about the turn and not the card. A card
    // declared in two groups counts as not in hand the second time, and an empty list of groups is
    // an acceptable declaration.
    const MoveCase cases[] = {
        {"draw during the deal", {}, draw, refusal::stillDealing},
        {"first turn", {}, turn, nullptr},
        {"draw off turn", {turn}, Move::drawFromStock(2), refusal::notYourTurn},
        {"take the open card off turn", {turn}, Move::takeOpenCard(2, OPEN), refusal::notYourTurn},
        {"draw from the stock", {turn}, draw, nullptr},
        {"take the open card", {turn}, Move::takeOpenCard(1, OPEN), nullptr},
        {"take a card that is not the pile's top", {turn}, Move::takeOpenCard(1, CardId{25}), refusal::notPileTop},
        {"discard before drawing", {turn}, Move::discard(1, SEAT1_CARD), refusal::notDrawnYet},
        {"show with 13 cards", {turn}, Move::show(1, SEAT1_CARD), refusal::notDrawnYet},
        {"draw twice", {turn, draw}, draw, refusal::alreadyDrawn},
        {"take the open card after drawing", {turn, draw}, Move::takeOpenCard(1, OPEN), refusal::alreadyDrawn},
        {"discard a card of the hand", {turn, draw}, Move::discard(1, SEAT1_CARD), nullptr},
        {"discard the card just drawn", {turn, draw}, Move::discard(1, STOCK_NEXT), nullptr},
        {"discard a card of another hand", {turn, draw}, Move::discard(1, SEAT2_CARD), refusal::notInHand},
        {"discard for another seat", {turn, draw}, Move::discard(2, SEAT2_CARD), refusal::notYourTurn},
        {"draw after discarding", {turn, draw, Move::discard(1, SEAT1_CARD)}, draw, refusal::turnOver},
        {"the next seat's turn", {turn, draw, Move::discard(1, SEAT1_CARD)}, Move::beginTurn(2), nullptr},
        {"show with 14 cards", {turn, draw}, Move::show(1, SEAT1_CARD), nullptr},
        {"show closing with a card not held", {turn, draw}, Move::show(1, SEAT2_CARD), refusal::notInHand},
        {"group fewer than 3", {turn}, Move::group(1, seat1Cards(2)), refusal::groupTooSmall},
        {"group of 3", {turn}, Move::group(1, seat1Cards(3)), nullptr},
        {"group with a card not held", {turn}, Move::group(1, {SEAT1_CARD, CardId{2}, SEAT2_CARD}), refusal::notInHand},
        {"declare before any show", {turn, draw}, Move::declare(1, {}), refusal::noShowYet},
        {"declare after the show", {turn, draw, Move::show(1, SEAT1_CARD)}, Move::declare(2, {{SEAT2_CARD}}), nullptr},
        {"declare twice", {turn, draw, Move::show(1, SEAT1_CARD), Move::declare(2, {})}, Move::declare(2, {}), refusal::alreadyDeclared},
        {"declare cards of another seat", {turn, draw, Move::show(1, SEAT1_CARD)}, Move::declare(2, {{SEAT1_CARD}}), refusal::notInHand},
        {"declare a card twice", {turn, draw, Move::show(1, SEAT1_CARD)}, Move::declare(2, {{SEAT2_CARD}, {SEAT2_CARD}}), refusal::notInHand},
        {"draw after a show", {turn, draw, Move::show(1, SEAT1_CARD)}, Move::drawFromStock(1), refusal::showMade},
        {"a turn after a show", {turn, draw, Move::show(1, SEAT1_CARD)}, Move::beginTurn(2), refusal::showMade},
        {"declare when everyone has", {turn, draw, Move::show(1, SEAT1_CARD), Move::declare(1, {}), Move::declare(2, {})}, Move::declare(2, {}), refusal::gameOver},
        {"a seat that does not exist", {turn}, Move::drawFromStock(7), refusal::noSuchSeat},
        {"draw by a seat that left", {turn, Move::leave(2)}, Move::drawFromStock(2), refusal::seatLeft},
        // The turn order is the table's: the first turn to its first seat, then to the next
        // seat once the holder discarded, never to a seat that left.
        {"the first turn to another seat", {}, Move::beginTurn(2), refusal::notNextSeat},
        {"the first turn given twice", {turn}, turn, refusal::turnNotOver},
        {"a turn while the holder has not drawn", {turn}, Move::beginTurn(2), refusal::turnNotOver},
        {"a turn while the holder holds 14 cards", {turn, draw}, Move::beginTurn(2), refusal::turnNotOver},
        {"the discarder gives itself the turn", {turn, draw, Move::discard(1, SEAT1_CARD)}, turn, refusal::notNextSeat},
        {"a turn for a seat that left", {Move::leave(2)}, Move::beginTurn(2), refusal::seatLeft},
        {"the turn passes from a holder that left", {turn, draw, Move::leave(1)}, Move::beginTurn(2), nullptr},
        {"the first turn passes over a first seat that left", {Move::leave(1)}, Move::beginTurn(2), nullptr},
        {"leave twice", {Move::leave(2)}, Move::leave(2), refusal::seatLeft},
        // After a show the hand of a seat that left is laid down for the results, once.
        {"lay down a departed seat's hand", {turn, draw, Move::leave(2), Move::show(1, SEAT1_CARD)},
         Move::layDown(2, {{SEAT2_CARD}}), nullptr},
        {"lay down before any show", {turn, Move::leave(2)}, Move::layDown(2, {}), refusal::noShowYet},
        {"lay down a seat still in the game", {turn, draw, Move::show(1, SEAT1_CARD)}, Move::layDown(2, {}),
         refusal::stillInGame},
        {"lay down twice", {turn, draw, Move::leave(2), Move::show(1, SEAT1_CARD), Move::layDown(2, {})},
         Move::layDown(2, {}), refusal::alreadyLaidDown},
        {"lay down a hand that was declared", {turn, draw, Move::show(1, SEAT1_CARD), Move::declare(2, {}), Move::leave(2)},
         Move::layDown(2, {}), refusal::alreadyLaidDown},
        {"lay down another seat's cards", {turn, draw, Move::leave(2), Move::show(1, SEAT1_CARD)},
         Move::layDown(2, {{SEAT1_CARD}}), refusal::notInHand},
    };
    for (const MoveCase& moveCase : cases) {
        SCOPED_TRACE(moveCase.name);
        // Every case gets a fresh table, so no move leaks into the next one. First seat 1 is
        // passed because the row that gives the first turn to seat 2 is refused only when a first
        // seat is set; with 0 the table would accept it.
        TableModel table = dealtTable({1, 2}, 1);
        for (const Move& move : moveCase.before) {
            // A refused setup move would leave the table in another state than the row describes.
            // ASSERT therefore ends the whole test here, and the later rows do not run.
            ASSERT_TRUE(table.apply(move)) << toString(move.mKind);
        }
        // This copy is taken after the setup moves and before check(), so it serves both
        // comparisons: that check() changed nothing, and that a refused apply() changed nothing.
        const TableModel before = table;
        const std::optional<Refusal> checked = table.check(moveCase.move);
        // An empty optional from check() means the move is allowed. The same move then goes to
        // apply() on the same table, so the two must agree on whether it is accepted.
        EXPECT_EQ(checked.has_value(), moveCase.refusedWith != nullptr);
        EXPECT_EQ(table.phase(), before.phase()); // check() changes nothing
        EXPECT_EQ(table.stock(), before.stock());
        const MoveResult result = table.apply(moveCase.move);
        // An accepted move changes the table, so the comparisons with the copy further down do not
        // apply to it. What accepted moves do to the table is covered by the tests that follow.
        if (moveCase.refusedWith == nullptr) {
            EXPECT_TRUE(result) << result.refusal().mReason;
            continue;
        }
        // This has to be an ASSERT: refusal() is read next, and it has a meaning only when the
        // move was refused.
        ASSERT_FALSE(result);
        EXPECT_EQ(result.refusal().mCode, moveCase.refusedWith) << result.refusal().mReason;
        EXPECT_FALSE(result.refusal().mReason.empty());
        EXPECT_EQ(table.phase(), before.phase());
        EXPECT_EQ(table.turn(), before.turn());
        EXPECT_EQ(table.pile(), before.pile());
        EXPECT_EQ(table.stock(), before.stock());
        // The hands are compared as vectors, so a refused move may not even reorder the cards. A
        // move that first took a card out and then put it back at the end would fail here.
        EXPECT_EQ(table.seats()[0].mHand, before.seats()[0].mHand);
        EXPECT_EQ(table.seats()[1].mHand, before.seats()[1].mHand);
    }
}

// A seat that leaves in its turn after drawing (online: a wrong first show, which the
// others never see, then the seat's departure): it makes no move after that, not even a
// declaration, the turn passes on from it, and the game ends once the others declared.
TEST(TableModelTest, ASeatLeavingInItsTurnIsPassedOverAndTheOthersPlayTheGameOut) {
    // With three seats the hands are ids 0 to 38, every third one to the same seat. No first seat
    // is named, so giving the opening turn to seat 1 is the test's own choice.
    TableModel table = dealtTable({1, 2, 3}); // seat 1 holds 0, 3, 6 ..; seat 2 1, 4 ..; seat 3 2, 5 ..
    ASSERT_TRUE(table.apply(Move::beginTurn(1)));
    ASSERT_TRUE(table.apply(Move::drawFromStock(1)));
    const MoveResult left = table.apply(Move::leave(1));
    ASSERT_TRUE(left);
    // Leaving gives one event and no new turn. The turn does not move by itself; the beginTurn for
    // seat 2 further down has to pass it on.
    ASSERT_EQ(left.events().size(), 1u);
    EXPECT_EQ(left.events()[0].mKind, TableEventKind::SeatLeft);
    // Card 0 was dealt to seat 1, so neither move can be refused for a card not held. Asking for
    // seatLeft pins down that the departure is the reason given.
    for (const Move& move : {Move::discard(1, CardId{0}), Move::show(1, CardId{0})}) {
        SCOPED_TRACE(toString(move.mKind));
        const MoveResult refused = table.apply(move);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.refusal().mCode, refusal::seatLeft);
    }

    // Seat 1 drew and never discarded, which would normally refuse the next turn as turnNotOver.
    // Its departure lifts that condition, so seat 2 can begin.
    ASSERT_TRUE(table.apply(Move::beginTurn(2))) << "the turn passes on from the seat that left";
    EXPECT_EQ(table.turn(), 2);
    ASSERT_TRUE(table.apply(Move::drawFromStock(2)));
    ASSERT_TRUE(table.apply(Move::discard(2, CardId{1})));
    ASSERT_TRUE(table.apply(Move::beginTurn(3)));
    ASSERT_TRUE(table.apply(Move::drawFromStock(3)));
    ASSERT_TRUE(table.apply(Move::show(3, CardId{2})));
    EXPECT_EQ(table.shower(), 3);

    // The show has been made, so a declaration is now possible for a seat in the game. Seat 1 is
    // still refused, and the refusal leaves the count of declarations untouched.
    const MoveResult leaverDeclares = table.apply(Move::declare(1, {}));
    ASSERT_FALSE(leaverDeclares);
    EXPECT_EQ(leaverDeclares.refusal().mCode, refusal::seatLeft);
    const MoveResult second = table.apply(Move::declare(2, {}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second.events().size(), 1u) << "one seat still to declare";
    EXPECT_EQ(table.phase(), TurnPhase::Declaring);
    const MoveResult last = table.apply(Move::declare(3, {}));
    ASSERT_TRUE(last);
    // The closing declaration returns two events in a fixed order: its own first, then GameOver at
    // index 1. The earlier one from seat 2 returned just one, because seat 3 was still to declare.
    ASSERT_EQ(last.events().size(), 2u);
    EXPECT_EQ(last.events()[1].mKind, TableEventKind::GameOver);
    EXPECT_EQ(table.phase(), TurnPhase::Finished);

    // Its cards are laid down for the results: a fact of the table, not a declaration; the
    // seat still pays for its departure.
    const std::vector<std::vector<CardId>> groups{{CardId{0}, CardId{3}, CardId{6}}};
    // The phase is already Finished here, so laying down must not be tied to the Declaring phase.
    // What it needs is a show, a seat that has left, and a hand not yet laid down or declared.
    const MoveResult laidDown = table.apply(Move::layDown(1, groups));
    ASSERT_TRUE(laidDown) << laidDown.refusal().mReason;
    ASSERT_EQ(laidDown.events().size(), 1u);
    EXPECT_EQ(laidDown.events()[0].mKind, TableEventKind::LaidDown);
    EXPECT_EQ(laidDown.events()[0].mPoints, MAX_LOSING_POINTS);
    // seats() is indexed by position, not by id, so index 0 is seat 1. The reference points into
    // the table and is read before another move is made.
    const SeatState& leaver = table.seats()[0];
    EXPECT_TRUE(leaver.mLaidDown);
    EXPECT_FALSE(leaver.mDeclared);
    EXPECT_EQ(leaver.mGroups, groups);
    EXPECT_EQ(leaver.mPoints, MAX_LOSING_POINTS);
    // Seats 2 and 3 make up the count. Neither the departure of seat 1 nor the laying down of its
    // hand adds to it.
    EXPECT_EQ(table.declarations(), 2);
}

// Online ids are actor numbers with gaps. Whoever gives the turns (a hostile master client
// too) can only give it to the next seat in ascending id order that has not left.
TEST(TableModelTest, TheTurnGoesRoundInAscendingIdsSkippingSeatsThatLeft) {
    TableModel table = dealtTable({2, 5, 9}); // seat 2 holds 0, 3, 6 ..; seat 5 1, 4 ..; seat 9 2, 5 ..
    // The argument need not be a seat: the answer is the lowest id above it, wrapping to the
    // lowest of all. So 0 gives 2, the gap value 3 gives 5, and 9, the highest id, wraps to 2.
    EXPECT_EQ(table.nextSeat(0), 2);
    EXPECT_EQ(table.nextSeat(3), 5);
    EXPECT_EQ(table.nextSeat(9), 2);
    EXPECT_EQ(table.seatDue(), 0) << "no first seat: the authority chooses the first turn";
    // Seat 5 is neither the lowest id nor the first in the list. It is accepted because no first
    // seat was named, and from here on the order is counted from it.
    ASSERT_TRUE(table.apply(Move::beginTurn(5)));
    EXPECT_EQ(table.seatDue(), 0) << "the holder has not discarded";
    // An ASSERT inside a lambda returns from the lambda alone, so a failed draw skips the discard
    // but the test goes on. The card has to be one the seat holds; the calls use the first card
    // dealt to each seat.
    auto playTurn = [&](int seat, CardId card) {
        ASSERT_TRUE(table.apply(Move::drawFromStock(seat)));
        ASSERT_TRUE(table.apply(Move::discard(seat, card)));
    };
    playTurn(5, CardId{1});
    EXPECT_EQ(table.seatDue(), 9);
    // Seat 5 has just discarded and seat 2 comes after seat 9, so both are real seats still in the
    // game and are refused purely for being out of order.
    for (const int seat : {5, 2}) {
        const MoveResult refused = table.apply(Move::beginTurn(seat));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.refusal().mCode, refusal::notNextSeat);
    }
    ASSERT_TRUE(table.apply(Move::leave(9)));
    EXPECT_EQ(table.seatDue(), 2) << "the seat that left is passed over";
    ASSERT_TRUE(table.apply(Move::beginTurn(2)));
    playTurn(2, CardId{0});
    EXPECT_EQ(table.seatDue(), 5) << "and the order wraps to the lowest id";
    // With 9 and 5 gone, the search from seat 2 wraps round to seat 2 itself. While another seat
    // remains, a discarder giving itself the turn is refused.
    ASSERT_TRUE(table.apply(Move::leave(5)));
    EXPECT_EQ(table.seatDue(), 2) << "the last seat left plays on alone";
}

// Each declaration is scored by the rules engine: a wrong first show costs the full 80, a
// valid one wins the game, a seat that left costs 80, and the game-over event names the
// winner.
TEST(TableModelTest, DeclarationsAreScoredAndTheValidShowWins) {
    // A stacked shoe, dealt one card at a time round the seats: seat 1 gets `seat1`, seat 2
    // `seat2`, seat 3 any 13 others; the rest of the shoe follows in creation order.
    auto ids = [](const std::vector<std::string>& texts) {
        std::vector<CardId> cards;
        for (const std::string& text : texts) {
            cards.push_back(cardIdOf(parseCardNotation(text).card.value()));
        }
        return cards;
    };
    // The hand splits without remainder into 4 + 3 + 3 + 3 = 13 cards: two runs and two sets. Seat
    // 2 also holds a king of spades, written Ks:1, which must be another id because the shoe holds
    // each id once.
    const std::vector<CardId> seat1 = ids({"Ah", "2h", "3h", "4h", "5c", "6c", "7c", "9s", "9d", "9c", "Kd", "Kh", "Ks"});
    const std::vector<CardId> seat2 = ids({"2c", "4d", "6s", "8h", "10c", "Qd", "3s", "5d", "7s", "9h", "Jc", "Ks:1", "2d"});
    std::vector<CardId> others;
    for (int index = 0; index < SHOE_SIZE; ++index) {
        const CardId card{index};
        if (std::find(seat1.begin(), seat1.end(), card) == seat1.end() &&
            std::find(seat2.begin(), seat2.end(), card) == seat2.end()) {
            others.push_back(card);
        }
    }
    std::vector<CardId> shoe;
    // The deal goes round the seats one card at a time, so each pass lays down one round: Ah, 2c
    // and others[0] first, then 2h, 4d and others[1]. Thirteen passes use the first 13 of others,
    // and the insert after the loop has to start behind them.
    for (std::size_t i = 0; i < seat1.size(); ++i) {
        shoe.insert(shoe.end(), {seat1[i], seat2[i], others[i]});
    }
    shoe.insert(shoe.end(), others.begin() + static_cast<std::ptrdiff_t>(seat1.size()), others.end());
    std::vector<int> order(shoe.size());
    std::iota(order.begin(), order.end(), 0);
    const std::vector<std::vector<CardId>> validGroups = {
        ids({"Ah", "2h", "3h", "4h"}), ids({"5c", "6c", "7c"}), ids({"9s", "9d", "9c"}), ids({"Kd", "Kh", "Ks"})};

    // One outcome of seat 1's show, with the points it costs and the winner expected. A winner of
    // 0 means that nobody won.
    struct DeclarationCase {
        const char* name;
        bool validShow;
        int showerPoints;
        int winner;
    };
    for (const DeclarationCase& declared : {DeclarationCase{"a valid show", true, 0, 1},
                                            DeclarationCase{"a wrong show", false, 80, 0}}) {
        SCOPED_TRACE(declared.name);
        TableModel table;
        table.startGame({1, 2, 3}, shoe, order, 1);
        // Seat 3 leaves before the first turn, so just two declarations are needed to end the
        // game. It must still be charged 80 at the end.
        ASSERT_TRUE(table.apply(Move::leave(3)));
        ASSERT_TRUE(table.apply(Move::beginTurn(1)));
        ASSERT_TRUE(table.apply(Move::drawFromStock(1)));
        // A drawn card is appended to the hand, so back() is the card just drawn. It is copied,
        // because the show takes it out of the hand. Closing with it leaves seat 1 exactly the 13
        // cards that validGroups covers.
        const CardId drawn = table.seat(1)->mHand.back();
        ASSERT_TRUE(table.apply(Move::show(1, drawn)));
        // The wrong groups use three cards that seat 1 holds but that form no run or set. The
        // declaration is accepted all the same: the move checks possession, and the quality of the
        // groups shows up in the score.
        const std::vector<std::vector<CardId>> groups =
            declared.validShow ? validGroups : std::vector<std::vector<CardId>>{ids({"Ah", "5c", "9s"})};
        const MoveResult shown = table.apply(Move::declare(1, groups));
        ASSERT_TRUE(shown) << shown.refusal().mReason;
        EXPECT_EQ(shown.events()[0].mPoints, declared.showerPoints);
        EXPECT_EQ(table.seat(1)->mValidShow, declared.validShow);
        EXPECT_EQ(table.seat(1)->mGroups, groups);
        const MoveResult last = table.apply(Move::declare(2, {}));
        ASSERT_TRUE(last);
        EXPECT_EQ(table.seat(2)->mPoints, 80) << "no pure sequence";
        EXPECT_EQ(table.seat(3)->mPoints, 80) << "the seat that left";
        ASSERT_EQ(last.events().back().mKind, TableEventKind::GameOver);
        EXPECT_EQ(last.events().back().mSeat, declared.winner);
        EXPECT_EQ(table.winner(), declared.winner);
    }
}

TEST(TableModelTest, EveryEventCarriesTheOriginOfItsMove) {
    TableModel table = dealtTable();
    // from() sets the origin on the move and the event copies it out. The origin has no say in
    // whether these moves are accepted: a remote turn and a timed-out draw both go through.
    const MoveResult turn = table.apply(Move::beginTurn(1).from(MoveOrigin::Remote));
    ASSERT_TRUE(turn);
    const MoveResult drawn = table.apply(Move::drawFromStock(1).from(MoveOrigin::TimeOut));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(turn.events()[0].mOrigin, MoveOrigin::Remote);
    EXPECT_EQ(drawn.events()[0].mOrigin, MoveOrigin::TimeOut);
}

TEST(TableModelTest, AcceptedMovesSayWhatHappened) {
    TableModel table = dealtTable();
    const MoveResult turn = table.apply(Move::beginTurn(1));
    ASSERT_TRUE(turn);
    ASSERT_EQ(turn.events().size(), 1u);
    EXPECT_EQ(turn.events()[0].mKind, TableEventKind::TurnBegun);
    const MoveResult taken = table.apply(Move::takeOpenCard(1, OPEN));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken.events()[0].mKind, TableEventKind::CardDrawn);
    EXPECT_EQ(taken.events()[0].mCard, OPEN);
    EXPECT_FALSE(taken.events()[0].mFromStock);
    EXPECT_TRUE(table.holds(1, OPEN));
    // The pile held the open card and nothing else, so taking it leaves the pile empty and
    // openCard() without a value. Callers have to test for that.
    EXPECT_FALSE(table.openCard().has_value());
    // Taking the open card counts as the draw, so seat 1 holds 14 cards and may show. The closing
    // card leaves the hand for a place of its own, neither stock nor pile.
    const MoveResult shown = table.apply(Move::show(1, SEAT1_CARD));
    ASSERT_TRUE(shown);
    EXPECT_EQ(table.closingCard(), SEAT1_CARD);
    EXPECT_EQ(table.placeOf(SEAT1_CARD), CardPlace::Closed);
    EXPECT_EQ(table.shower(), 1);
    EXPECT_EQ(table.phase(), TurnPhase::Declaring);
    ASSERT_TRUE(table.apply(Move::declare(1, {})));
    const MoveResult last = table.apply(Move::declare(2, {}));
    ASSERT_TRUE(last);
    ASSERT_EQ(last.events().size(), 2u);
    EXPECT_EQ(last.events()[1].mKind, TableEventKind::GameOver);
    EXPECT_EQ(table.phase(), TurnPhase::Finished);
}

// When the stock's last card is drawn, the pile under its top becomes the stock, shuffled
// from the shoe order and the number of rebuilds so far: the same on every client.
TEST(TableModelTest, TheLastStockCardRebuildsTheStockFromThePile) {
    TableModel table = dealtTable();
    TableModel twin = dealtTable();
    int seat = 1;
    bool rebuilt = false;
    // Each turn discards the card it drew, so the hands stay as dealt while the stock shrinks by
    // one. The seat alternates through 3 - seat: 1, 2, 1. The limit of 200 stops the loop if no
    // rebuild ever comes.
    for (int turns = 0; turns < 200 && !rebuilt; ++turns, seat = 3 - seat) {
        // The flag is tested by the outer loop alone, so when the first table rebuilds, the twin
        // still plays the same turn. Both then stand at the same point for the comparison of their
        // stocks.
        for (TableModel* model : {&table, &twin}) {
            ASSERT_TRUE(model->apply(Move::beginTurn(seat)));
            const MoveResult drawn = model->apply(Move::drawFromStock(seat));
            ASSERT_TRUE(drawn) << drawn.refusal().mReason;
            for (const TableEvent& event : drawn.events()) {
                rebuilt = rebuilt || event.mKind == TableEventKind::StockRebuilt;
            }
            ASSERT_TRUE(model->apply(Move::discard(seat, drawn.events()[0].mCard)));
        }
    }
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(table.reshuffles(), 1);
    EXPECT_EQ(table.pile().size(), 2u); // the old top, and the discard after the rebuild
    EXPECT_EQ(table.stock(), twin.stock());
    // Outside the new stock are the two hands, the joker card, the old top of the pile and the
    // card whose draw set off the rebuild: 26 + 1 + 1 + 1 = 29 cards.
    EXPECT_EQ(table.stock().size(), static_cast<std::size_t>(SHOE_SIZE - 2 * NUM_OF_CARDS - 2 - 1));
}

} // namespace
} // namespace velmora
