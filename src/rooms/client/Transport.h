// How the room client reaches the service, apart from what it says there. A transport
// is one connection: it connects, says hello, writes the frames it is given in order,
// and reports what the server sends as events, ending with exactly one ConnectFailed
// or Disconnected unless it was closed by the client. The native build's transport is
// Boost.Beast on a thread of its own (BeastTransports.cpp); a browser build brings its
// own, so nothing above this interface knows which one runs.
#pragma once

#include "rooms/client/ConnectOptions.h"
#include "rooms/client/RoomEvent.h"

#include <functional>
#include <memory>
#include <string>

namespace velmora::rooms {

class Transport {
public:
    // May be called on any thread; the client queues what it is given for poll().
    using Sink = std::function<void(RoomEvent)>;

    virtual ~Transport() = default;

    // All of these may be called from the client's thread and return at once.
    virtual void start() = 0;
    // Frames sent before the connection is up wait behind the hello.
    virtual void send(std::string frame) = 0;
    // The nick to give in a later hello (after a cluster's redirect).
    virtual void setNick(std::string nick) = 0;
    // What was sent before still goes out, then the close; nothing more is reported.
    virtual void close() = 0;
};

// Makes the connections of one client; whatever they share (a thread, an event loop)
// lives as long as the factory.
class TransportFactory {
public:
    virtual ~TransportFactory() = default;
    virtual std::shared_ptr<Transport> open(ConnectOptions options, Transport::Sink sink) = 0;
};

// The transport of the platform the program was built for.
std::unique_ptr<TransportFactory> makePlatformTransports();

} // namespace velmora::rooms
