// A plain room client that passes through a random room: it joins one that waits for
// players of the run's table size, stays a moment and leaves before the table is seated,
// as a person who looks in and goes does. Nobody waiting there may be split up by it.
#pragma once

#include <string>

namespace velmora::sim {

// Joins a random room of `seats` at the room service ws://HOST:PORT/PATH, stays
// `staySeconds` of real time and leaves; whether it was in a room. A room service that
// cannot be reached, or no room to join, is no error: nothing happens then.
bool passThroughRandomRoom(const std::string& address, int seats, double staySeconds);

} // namespace velmora::sim
