// Who sits where at an online table, from the room's players. Every seat holds exactly
// one player: each person of the room keeps its actor number as its id, and the empty
// seats of a table that did not fill become computer seats with the lowest ids above the
// number of people that no person of the room holds, so actor numbers with gaps (someone
// joined and left before the table was seated) never make two seats share an id. Every
// client computes the same ids; only the seat numbers differ, since each client sits at
// seat 1 itself and the others follow in ascending id order, wrapping from the highest
// to the lowest.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct SeatAssignment {
    int seatNumber = 0;   // 1: the local seat (bottom); then 2, 3, 4
    int id = 0;           // the seat's mID
    long long actor = 0;  // the person's actor number; 0 for a computer seat
    int fakeIndex = -1;   // a computer seat's entry in the table's profile list (0, 1, 2)

    bool isComputer() const { return actor == 0; }
};

// actors: the room's people in the order the service lists them; localActor must be
// among them. With more people than seats, the local person and the people after it
// in id order are seated.
std::vector<SeatAssignment> seatOnlineTable(const std::vector<long long>& actors,
                                            long long localActor, int totalSeats);

// Every client seats the table from the master client's list as it was sent, since a
// client's own view of the room can differ from it for a moment while people come and go.
// Why this client cannot be seated from such a list, or nothing when it can: the list
// must be at most maxPlayers actors, this client among them, each once, and each who
// joined after this client (a higher actor number) one the service has reported in this
// room (known: still there or left since). Someone who joined before this client may have
// left as it arrived, unseen by it.
std::optional<std::string> whySeatingListRefused(const std::vector<long long>& listed,
                                                 long long localActor,
                                                 const std::vector<long long>& known,
                                                 int maxPlayers);

// The largest id of the seats (mMaxPlayerID), 0 for none.
int maxSeatId(const std::vector<SeatAssignment>& seats);

} // namespace velmora
