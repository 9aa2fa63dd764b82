// The limits the room service enforces on every connection. The defaults are the
// published ones (docs/rooms-protocol.md); tests and the load generator change them.
#pragma once

#include <chrono>
#include <cstddef>

namespace velmora::rooms {

struct Limits {
    std::size_t maxFrameBytes = 16 * 1024;       // larger text frames get "tooLarge"
    std::size_t maxProperties = 32;              // per room and per player, after a merge
    std::size_t maxPropertyValueBytes = 1024;    // one value, written as JSON
    std::size_t maxNameLength = 64;              // room names, property keys, call names, nicks
    int maxPlayersLimit = 16;                    // largest room
    double messagesPerSecond = 200.0;            // averaged over a second; more disconnects
    std::size_t maxOutgoingMessages = 1024;      // a peer that stops reading is dropped,
    std::size_t maxOutgoingBytes = 1024 * 1024;  // by count or by bytes, whichever comes first
    std::chrono::milliseconds timeout{10000};    // silence before a connection is closed
    std::chrono::milliseconds helloTimeout{5000}; // from the upgrade to hello
    std::chrono::milliseconds closeGrace{1000};  // for the peer to answer a close frame
    double maxRejoinSeconds = 120;               // a room asking for a longer window gets this
    // 0 means no limit for the three below.
    std::size_t maxConnections = 100000;         // open connections in total
    std::size_t maxConnectionsPerAddress = 1000; // from one IP address
    std::size_t maxRooms = 100000;               // rooms in total
};

// Frames above this size are not even read to the end: the connection is failed with
// the WebSocket "too big" close code instead of answering with an error.
inline constexpr std::size_t kHardFrameLimit = 1024 * 1024;

inline constexpr const char* kProtocolPath = "/v1";

} // namespace velmora::rooms
