// The WebSocket wire format as the server speaks it: opcodes, close codes, and the
// frames it writes. Server frames are never masked and never fragmented.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::rooms::websocket {

enum class Opcode : std::uint8_t {
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA,
};

enum class CloseCode : std::uint16_t {
    Normal = 1000,
    GoingAway = 1001,
    ProtocolError = 1002,
    NoStatus = 1005, // never sent: stands for a close frame without a code
    BadPayload = 1007,
    PolicyError = 1008,
    TooBig = 1009,
    TryAgainLater = 1013,
};

// Control frames carry at most this many payload bytes.
inline constexpr std::size_t kMaxControlPayload = 125;

// Appends one whole frame (header and payload) to `out`.
void appendFrame(std::string& out, Opcode opcode, std::string_view payload);

// A close frame's payload: the code, two bytes in network order, and no reason.
std::string closePayload(CloseCode code);

} // namespace velmora::rooms::websocket
