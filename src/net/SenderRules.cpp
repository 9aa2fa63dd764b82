/*
 * Decides whether a table message is acceptable from the actor that sent it, giving a refusal text
 * or nothing. The checks go from the sender's right to send that kind of message, through the seat
 * it names, to its content, and the first failure ends them. Nothing is stored: the answer rests
 * on the message, the two actor numbers and the seat list passed in, so it is only as current as
 * that list.
 */
#include "net/SenderRules.h"

#include <fmt/format.h>

#include <algorithm>

namespace velmora {

namespace {

std::optional<std::string> whySeatRefusesSender(const TableSeat& seat, SenderRule rule,
                                                long long from, long long master) {
    // A seat removed from the game has no person any more: the master client lays its
    // cards down, as it plays a computer seat.
    const bool playedByMaster = seat.computerPlayed || seat.dropped;
    // A SeatPerson message stays with the person even while the computer plays the seat. With
    // actor 3's seat computer-played and actor 1 as master, actor 3 passes under SeatPerson, but
    // only actor 1 passes under SeatPlayer.
    if (rule == SenderRule::SeatPerson || !playedByMaster) {
        if (seat.actor == 0) {
            return fmt::format("seat {} is a computer seat, which has no person to send this",
                               seat.id);
        }
        if (from != seat.actor) {
            return fmt::format("seat {} belongs to actor {}, not to actor {}", seat.id,
                               seat.actor, from);
        }
        return std::nullopt;
    }
    if (from != master) {
        return fmt::format(
            "seat {} is {}, so only the master client (actor {}) moves it, not actor {}", seat.id,
            seat.dropped ? "removed from the game" : "computer-played", master, from);
    }
    return std::nullopt;
}

std::optional<std::string> whyContentRefused(const TableMessage& message, long long from) {
    if (const auto* order = std::get_if<SetCardIndices>(&message)) {
        return whyNotShoeOrder(order->cardIndices);
    }
    if (const auto* first = std::get_if<SetFirstTurn>(&message)) {
        if (first->playerID != from) {
            return fmt::format("the first turn goes to the master client (actor {}), not to {}",
                               from, first->playerID);
        }
    }
    return std::nullopt;
}

} // namespace

// The result points into the caller's vector, so it is valid only while that vector lives and is
// not resized.
const TableSeat* findSeat(const std::vector<TableSeat>& seats, int id) {
    auto it = std::find_if(seats.begin(), seats.end(),
                           [id](const TableSeat& seat) { return seat.id == id; });
    return it == seats.end() ? nullptr : &*it;
}

std::optional<std::string> whySenderRefused(const TableMessage& message, long long from,
                                            long long master, const std::vector<TableSeat>& seats) {
    const MessageSpec& spec = specOf(message);
    if (spec.sender == SenderRule::MasterClient && from != master) {
        return fmt::format("only the master client (actor {}) sends it, not actor {}", master,
                           from);
    }
    if (const std::optional<int> id = seatOf(message)) {
        const TableSeat* seat = findSeat(seats, *id);
        if (seat == nullptr) {
            return fmt::format("id {} names no seat at this table", *id);
        }
        // Under any other sender rule the named seat only has to exist.
        if (spec.sender == SenderRule::SeatPlayer || spec.sender == SenderRule::SeatPerson) {
            if (auto problem = whySeatRefusesSender(*seat, spec.sender, from, master)) {
                return problem;
            }
        }
    }
    return whyContentRefused(message, from);
}

std::optional<std::string> whyNotShoeOrder(const std::vector<int>& cardIndices) {
    if (cardIndices.size() != SHOE_SIZE) {
        return fmt::format("a shoe order has {} positions, not {}", cardIndices.size(), SHOE_SIZE);
    }
    // The right size, every index in range and none repeated together make the list a full
    // permutation, so no search for missing positions is needed.
    std::vector<bool> seen(SHOE_SIZE, false);
    for (int index : cardIndices) {
        // This has to come before the lookup below, since vector's operator[] does no bounds
        // check.
        if (index < 0 || index >= SHOE_SIZE) {
            return fmt::format("shoe position {} is not 0 to {}", index, SHOE_SIZE - 1);
        }
        if (seen[index]) {
            return fmt::format("shoe position {} stands twice", index);
        }
        seen[index] = true;
    }
    return std::nullopt;
}

} // namespace velmora
