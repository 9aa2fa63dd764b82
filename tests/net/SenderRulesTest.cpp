// Who may send what, as a table: a table of four with the master client (actor 1),
// another person (3), a computer seat (4) and a person who left and is played by the
// computer (5), and a person removed from the game after a wrong show (6); the master
// client's role may have passed to actor 3.
#include "net/SenderRules.h"

#include <gtest/gtest.h>

#include <numeric>

namespace velmora {
namespace {

// Asks whySenderRefused about one message at a time, giving it the sending actor, the current
// master client and the seats, and compares the answer with the expected refusal. Because the
// master is an argument of its own, the same message from the same actor can be allowed in one
// case and refused in the next once the role has moved. The big table of cases shares one constant
// seat list, while the last test passes an empty one. shoeInOrder supplies a valid order of
// positions 0 to 105, which the first test damages in a different way for each bad shoe.
std::vector<int> shoeInOrder() {
    std::vector<int> order(SHOE_SIZE);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// Each entry starts with the seat id, the actor it belongs to (0 where there is no person) and
// whether the computer plays it; the last flag of seat 6 marks it as removed. Seat 5 keeps its
// actor although the computer plays it, which is what lets that person come back while seat 4 can
// never send a status. No seat has id 2, 7 or 9, so those serve as unknown ids.
const std::vector<TableSeat> kSeats{
    {1, 1, false},
    {3, 3, false},
    {4, 0, true},
    {5, 5, true},
    {6, 6, false, false, false, false, true},
};

// The expected refusal is looked for inside the actual one, so a row may give just the telling
// part of the reason.
struct Case {
    const char* what;
    TableMessage message;
    long long from;
    long long master;
    const char* refusal; // empty: applied
};

TEST(SenderRules, ApplyOnlyWhatTheRightClientSent) {
    std::vector<int> twice = shoeInOrder();
    twice[7] = 8;
    std::vector<int> outside = shoeInOrder();
    outside[0] = 106;
    std::vector<int> shortShoe = shoeInOrder();
    shortShoe.pop_back();
    const WireCard card{9, 1, 0};

    const Case cases[] = {
        {"turn from the master", SetPlayerTurn{3}, 1, 1, ""},
        {"turn from another person", SetPlayerTurn{3}, 3, 1,
         "only the master client (actor 1) sends it, not actor 3"},
        {"turn from the new master", SetPlayerTurn{3}, 3, 3, ""},
        {"turn from the old master", SetPlayerTurn{3}, 1, 3, "only the master client (actor 3)"},
        {"turn to no seat", SetPlayerTurn{2}, 1, 1, "id 2 names no seat at this table"},
        {"shoe order from the master", SetCardIndices{shoeInOrder()}, 1, 1, ""},
        {"shoe order from another person", SetCardIndices{shoeInOrder()}, 3, 1,
         "only the master client"},
        {"shoe order with a position twice", SetCardIndices{twice}, 1, 1,
         "shoe position 8 stands twice"},
        {"shoe order with a position outside", SetCardIndices{outside}, 1, 1,
         "shoe position 106 is not 0 to 105"},
        {"shoe order too short", SetCardIndices{shortShoe}, 1, 1,
         "a shoe order has 105 positions, not 106"},
        {"discard by its person", OnCardDroppedByOtherPlayer{3, card}, 3, 1, ""},
        {"discard for a person by the master", OnCardDroppedByOtherPlayer{3, card}, 1, 1,
         "seat 3 belongs to actor 3, not to actor 1"},
        {"discard for another person", OnCardDroppedByOtherPlayer{1, card}, 3, 1,
         "seat 1 belongs to actor 1, not to actor 3"},
        {"master draws for its own seat", OnNewCardTaken{1}, 1, 1, ""},
        {"master draws for a computer seat", OnNewCardTaken{4}, 1, 1, ""},
        {"person draws for a computer seat", OnNewCardTaken{4}, 3, 1,
         "seat 4 is computer-played, so only the master client (actor 1) moves it, not actor 3"},
        {"master draws for a departed person", OnDiscardCardTaken{5}, 1, 1, ""},
        {"a departed person's own draw", OnDiscardCardTaken{5}, 5, 1, "seat 5 is computer-played"},
        {"draw for no seat", OnNewCardTaken{7}, 1, 1, "id 7 names no seat"},
        {"master declares a computer seat", DeclarePlayer{4, {}, 2}, 1, 1, ""},
        {"person declares a computer seat", DeclarePlayer{4, {}, 2}, 3, 1, "computer-played"},
        {"master lays down a removed seat's cards", DeclarePlayer{6, {}, 3}, 1, 1, ""},
        {"a removed seat's cards from another person", DeclarePlayer{6, {}, 3}, 3, 1,
         "seat 6 is removed from the game, so only the master client (actor 1) moves it"},
        {"profile relayed for a computer seat", SendPlayerInfo{4, 2, "Monica", ""}, 1, 1, ""},
        {"profile for a computer seat from a person", SendPlayerInfo{4, 2, "Monica", ""}, 3, 1,
         "computer-played"},
        {"profile of one's own seat", SendPlayerInfo{3, 2, "Ann", ""}, 3, 1, ""},
        {"a paused person comes back", ChangePlayerStatus{5, false}, 5, 1, ""},
        {"the master resumes a person", ChangePlayerStatus{5, false}, 1, 1,
         "seat 5 belongs to actor 5, not to actor 1"},
        {"a computer seat pauses", ChangePlayerStatus{4, true}, 1, 1,
         "seat 4 is a computer seat, which has no person to send this"},
        {"melds of a leaving person", SetPlayerMelds{3, {}}, 3, 1, ""},
        {"melds of someone else", SetPlayerMelds{3, {}}, 1, 1, "belongs to actor 3"},
        {"rematch answer of one's own", RematchResponse{3, true}, 3, 1, ""},
        {"rematch answer for another", RematchResponse{1, true}, 3, 1, "belongs to actor 1"},
        {"acknowledgement from any person", CardDiscardedAck{3}, 3, 1, ""},
        {"acknowledgement of no seat", CardAddedAck{9}, 3, 1, "id 9 names no seat"},
        {"deal acknowledgement", DealACK{NetIdentity{3, "x"}}, 3, 1, ""},
        {"first turn to the master", SetFirstTurn{1}, 1, 1, ""},
        {"first turn to someone else", SetFirstTurn{3}, 1, 1,
         "the first turn goes to the master client (actor 1), not to 3"},
        {"results from the master", AnnounceResults{}, 1, 1, ""},
        {"results from another person", AnnounceResults{}, 3, 1, "only the master client"},
        {"players found from another person", OnPlayersFound{}, 3, 1, "only the master client"},
        {"seating again from another person", UpdateAllPlayers{}, 3, 1, "only the master client"},
        {"rematch broadcast from another person", BroadcastRematchRequest{3}, 3, 1,
         "only the master client"},
        {"a stalled seat dropped by the master", PlayerGone{3}, 1, 1, ""},
        {"a seat dropped by another person", PlayerGone{1}, 3, 1, "only the master client"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto refusal = whySenderRefused(c.message, c.from, c.master, kSeats);
        if (std::string(c.refusal).empty()) {
            EXPECT_FALSE(refusal.has_value()) << *refusal;
        } else {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
        }
    }
}

TEST(SenderRules, BeforeTheTableIsSeatedNoIdNamesASeat) {
    // Even the master cannot move seat 1 yet, as the empty list has no such seat.
    EXPECT_EQ(whySenderRefused(OnNewCardTaken{1}, 1, 1, {}), "id 1 names no seat at this table");
    // Messages that name no seat have to pass without one, since the players and the shoe order
    // can arrive before seating.
    EXPECT_FALSE(whySenderRefused(OnPlayersFound{}, 1, 1, {}).has_value());
    EXPECT_FALSE(whySenderRefused(SetCardIndices{shoeInOrder()}, 1, 1, {}).has_value());
}

} // namespace
} // namespace velmora
