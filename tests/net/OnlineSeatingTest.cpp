// Seating an online table from the room's actor numbers, gaps included: every seat one
// player, computer ids held by no person, the same ids on every client, and each client
// at seat 1 with the others in ascending id order.
#include "net/OnlineSeating.h"

#include <gtest/gtest.h>

#include <set>

namespace velmora {
namespace {

struct Case {
    const char* what;
    std::vector<long long> actors;
    long long local;
    int seats;
    std::vector<int> idsBySeat;       // seat 1 first
    std::vector<int> computerIds;
};

TEST(OnlineSeating, EverySeatHoldsOnePlayerAndComputerIdsAreNobodysActorNumber) {
    const Case cases[] = {
        {"two people, two computer seats", {1, 2}, 1, 4, {1, 2, 3, 4}, {3, 4}},
        {"seen from the second person", {1, 2}, 2, 4, {2, 3, 4, 1}, {3, 4}},
        {"a full table seen from actor 3", {1, 2, 3, 4}, 3, 4, {3, 4, 1, 2}, {}},
        {"a gap: actor 2 left before seating", {1, 3}, 3, 4, {3, 4, 5, 1}, {4, 5}},
        {"a gap at the computer ids", {1, 3, 4}, 1, 4, {1, 3, 4, 5}, {5}},
        {"gaps below", {5, 7}, 7, 3, {7, 3, 5}, {3}},
        {"a full table with gaps", {2, 6, 9}, 6, 3, {6, 9, 2}, {}},
        {"the service lists out of order", {4, 1}, 4, 2, {4, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto seats = seatOnlineTable(c.actors, c.local, c.seats);
        ASSERT_EQ(seats.size(), static_cast<std::size_t>(c.seats));
        std::vector<int> ids;
        std::vector<int> computers;
        for (std::size_t i = 0; i < seats.size(); ++i) {
            EXPECT_EQ(seats[i].seatNumber, static_cast<int>(i) + 1);
            ids.push_back(seats[i].id);
            if (seats[i].isComputer()) {
                computers.push_back(seats[i].id);
                EXPECT_EQ(seats[i].fakeIndex, static_cast<int>(computers.size()) - 1);
            } else {
                EXPECT_EQ(seats[i].id, seats[i].actor);
            }
        }
        std::sort(computers.begin(), computers.end());
        EXPECT_EQ(ids, c.idsBySeat);
        EXPECT_EQ(computers, c.computerIds);
        EXPECT_EQ(seats.front().actor, c.local);
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    }
}

TEST(OnlineSeating, EveryClientSeesTheSameIdsForTheSamePlayers) {
    const std::vector<long long> actors{2, 5, 6};
    std::set<std::pair<int, long long>> first;
    for (long long local : actors) {
        std::set<std::pair<int, long long>> seen;
        for (const SeatAssignment& seat : seatOnlineTable(actors, local, 4)) {
            seen.insert({seat.id, seat.actor});
        }
        if (first.empty()) {
            first = seen;
        }
        EXPECT_EQ(seen, first) << "client of actor " << local;
    }
    EXPECT_EQ(maxSeatId(seatOnlineTable(actors, 2, 4)), 6);
}

TEST(OnlineSeating, AClientMissingFromTheListIsNotSeated) {
    EXPECT_TRUE(seatOnlineTable({1, 2}, 3, 2).empty());
}

// The master client's list of the room seats every client; a client whose own view
// differs (someone left or came a moment ago) still takes it, but not a list naming a
// later player the room never held, naming one actor twice, too long, or without itself.
TEST(OnlineSeating, AClientIsSeatedOnlyFromAListOfPlayersItsRoomHeld) {
    struct ListCase {
        const char* what;
        std::vector<long long> listed;
        const char* refusal; // empty: seated from it
    };
    // This client is actor 3; actor 1 left as it joined (it never saw 1), 5 has left since
    // and 6 was never in the room.
    const std::vector<long long> known{2, 3, 4, 5};
    const ListCase cases[] = {
        {"the room as this client sees it", {2, 3, 4}, ""},
        {"with a player who left a moment ago", {2, 3, 4, 5}, ""},
        {"with one who left as this client came", {1, 2, 3}, ""},
        {"without a player who came a moment ago", {2, 3}, ""},
        {"a later player the room never held", {2, 3, 6}, "actor 6 was never in this room"},
        {"one player twice", {2, 3, 3}, "actor 3 stands twice"},
        {"more players than seats", {1, 2, 3, 4, 5}, "5 players for at most 4 seats"},
        {"without this client", {2, 4}, "this client (actor 3) is not among the players"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto refusal = whySeatingListRefused(c.listed, 3, known, 4);
        if (std::string(c.refusal).empty()) {
            EXPECT_FALSE(refusal.has_value()) << *refusal;
        } else {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(*refusal, c.refusal);
        }
    }
}

} // namespace
} // namespace velmora
