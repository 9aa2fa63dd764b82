/*
 * Turns the room's actor numbers into a numbered table with the local person at seat 1. Ids are
 * settled first, from the people and the seat count alone, and rotation to the local person comes
 * afterwards, so it changes the numbering but not the ids. A separate check compares a received
 * player list with what this client knows of the room and gives a reason when the list cannot be
 * used.
 */
#include "net/OnlineSeating.h"

#include <fmt/format.h>

#include <algorithm>

namespace velmora {

std::vector<SeatAssignment> seatOnlineTable(const std::vector<long long>& actors,
                                            long long localActor, int totalSeats) {
    std::vector<SeatAssignment> byId;
    for (long long actor : actors) {
        byId.push_back({0, static_cast<int>(actor), actor, -1});
    }
    auto holdsId = [&actors](long long id) {
        return std::find(actors.begin(), actors.end(), id) != actors.end();
    };
    // With actors {1, 4} and 4 seats the search starts after 2: id 3 is free and becomes fake 0, 4
    // is held and skipped, 5 becomes fake 1.
    long long nextId = static_cast<long long>(actors.size());
    for (int fake = 0; static_cast<int>(byId.size()) < totalSeats; ++fake) {
        do {
            ++nextId;
        } while (holdsId(nextId));
        byId.push_back({0, static_cast<int>(nextId), 0, fake});
    }
    std::sort(byId.begin(), byId.end(),
              [](const SeatAssignment& a, const SeatAssignment& b) { return a.id < b.id; });

    // Walk upward from the local id, wrapping, until every seat is numbered.
    auto local = std::find_if(byId.begin(), byId.end(),
                              [localActor](const SeatAssignment& s) { return s.actor == localActor; });
    if (local == byId.end()) {
        return {};
    }
    // For local actor 4 the ids 1, 3, 4, 5 become 4, 5, 1, 3. Rotating before the resize keeps the
    // local person when there are more people than seats.
    std::rotate(byId.begin(), local, byId.end());
    // The floor of 1 keeps a negative seat count from becoming a huge unsigned size.
    byId.resize(std::min<std::size_t>(byId.size(), static_cast<std::size_t>(std::max(totalSeats, 1))));
    for (std::size_t i = 0; i < byId.size(); ++i) {
        byId[i].seatNumber = static_cast<int>(i) + 1;
    }
    return byId;
}

std::optional<std::string> whySeatingListRefused(const std::vector<long long>& listed,
                                                 long long localActor,
                                                 const std::vector<long long>& known,
                                                 int maxPlayers) {
    if (static_cast<int>(listed.size()) > maxPlayers) {
        return fmt::format("{} players for at most {} seats", listed.size(), maxPlayers);
    }
    if (std::find(listed.begin(), listed.end(), localActor) == listed.end()) {
        return fmt::format("this client (actor {}) is not among the players", localActor);
    }
    for (auto it = listed.begin(); it != listed.end(); ++it) {
        // The search covers only the entries before this one and returns it when none is equal: in
        // {3, 5, 3} the last 3 finds the first.
        if (std::find(listed.begin(), it, *it) != it) {
            return fmt::format("actor {} stands twice", *it);
        }
        // Actor numbers rise as people join: everyone who came after this client was seen
        // coming, and someone who joined before may have left as it arrived.
        if (*it > localActor && std::find(known.begin(), known.end(), *it) == known.end()) {
            return fmt::format("actor {} was never in this room", *it);
        }
    }
    return std::nullopt;
}

int maxSeatId(const std::vector<SeatAssignment>& seats) {
    int largest = 0;
    for (const SeatAssignment& seat : seats) {
        largest = std::max(largest, seat.id);
    }
    return largest;
}

} // namespace velmora
