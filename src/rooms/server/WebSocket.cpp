/*
 * Builds the bytes of outgoing frames: appendFrame() adds header and payload to the end of the
 * caller's string, and closePayload() makes what a close frame carries.
 */
#include "rooms/server/WebSocket.h"

namespace velmora::rooms::websocket {

void appendFrame(std::string& out, Opcode opcode, std::string_view payload) {
    const std::uint64_t length = payload.size();
    out.push_back(static_cast<char>(0x80 | static_cast<std::uint8_t>(opcode))); // FIN
    // The shortest length form is used: 125 fits in one byte, 300 becomes 126, 1, 44, and 65536
    // takes 127 and eight bytes.
    if (length < 126) {
        out.push_back(static_cast<char>(length));
    } else if (length <= 0xFFFF) {
        out.push_back(static_cast<char>(126));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(length & 0xFF));
    } else {
        out.push_back(static_cast<char>(127));
        for (int shift = 56; shift >= 0; shift -= 8) {
            out.push_back(static_cast<char>((length >> shift) & 0xFF));
        }
    }
    out.append(payload);
}

std::string closePayload(CloseCode code) {
    const auto value = static_cast<std::uint16_t>(code);
    return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

} // namespace velmora::rooms::websocket
