// A cluster node's answer to a join when the room lives on another node:
// {"op":"redirect","url":"ws://HOST:PORT/PATH","room":...,"ticket":...}, or with the
// "token" of a rejoin instead of the ticket. Every transport follows it the same way: a
// new connection to that node, the hello, then the join (or rejoin) there, and the
// requests the game queued meanwhile after it.
#pragma once

#include "rooms/client/ConnectOptions.h"
#include "rooms/client/ServiceAddress.h"

#include <optional>
#include <string>

namespace velmora::rooms {

struct Redirect {
    ServiceAddress node;
    std::string room;
    std::string ticket;
    std::string token; // a rejoin's: rejoinRoom is asked again there, not joinRoom
};

// The redirect a server frame carries; nothing for any other frame, and for a redirect
// without a room or with an address that is not ws:// or wss:// (the decoder then reports
// the frame as unreadable).
std::optional<Redirect> readRedirect(const std::string& text);

// The first frame of every connection.
std::string helloFrame(const ConnectOptions& options);
// What takes the held seat on the node a redirect names, right after the hello.
std::string seatFrame(const Redirect& redirect);

} // namespace velmora::rooms
