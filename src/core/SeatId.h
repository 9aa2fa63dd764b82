// Seat ids (a seat's mID): offline 1 to N in creation order; online a person's actor
// number, or the id the seating gave a computer seat. Turn order is ascending id.
#pragma once

namespace velmora {

using SeatId = int;

// "No seat": the answer of a lookup that found none (no next seat, no winner yet).
inline constexpr SeatId NO_SEAT = 0;

} // namespace velmora
