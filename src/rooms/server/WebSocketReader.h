// Reads the frames a client sends, as they arrive in pieces of any size, and turns them
// into whole messages and control frames. Payloads are unmasked where they lie: a
// message that came in one piece is handed out in place, without a copy; one that
// arrived in several reads or fragments is gathered into the reader's own buffer.
// Messages longer than the kept size are read to their end but not kept; a message
// over the hard limit, a protocol violation or a text message that is not UTF-8 ends
// the reading with the close code the connection must be failed with.
#pragma once

#include "rooms/server/WebSocket.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmora::rooms::websocket {

struct ReadEvent {
    // Fragment: a frame of a message that is not its last. It carries nothing, but it
    // costs as much to read as a message, so the connection counts it like one.
    enum class Kind { NeedMore, Message, Fragment, Ping, Pong, Close, Failure };
    Kind kind = Kind::NeedMore;
    bool text = false;        // Message: a text message (else binary)
    bool oversize = false;    // Message: longer than the kept size; its payload is empty
    std::string_view payload; // Message, Ping, Pong; Close: the reason
    // Close: the peer's code (NoStatus when it gave none); Failure: the code to close with.
    CloseCode code = CloseCode::Normal;
    std::uint64_t frameBytes = 0; // Fragment: the payload length of that frame
};

class WebSocketReader {
public:
    // Messages up to `keptBytes` are handed out; up to `maxBytes` they are skipped.
    WebSocketReader(std::size_t keptBytes, std::size_t maxBytes);

    // Consumes bytes from the front of `input` until one event is complete, or all of
    // it (NeedMore). A payload view lies in `input` or in the reader and holds until the
    // next call. After a Failure the framing can no longer be trusted when the code is
    // ProtocolError: everything after it is consumed and ignored. After the other
    // failures reading goes on, so that the peer's close frame can still be seen.
    ReadEvent next(std::span<char>& input);

    // Gives back memory that one large message took.
    void trim();

private:
    enum class Stage { Header, Payload, Broken };

    ReadEvent readHeader(std::span<char>& input, bool& complete);
    ReadEvent startFrame();
    ReadEvent readPayload(std::span<char>& input);
    ReadEvent finishFrame(std::string_view wholePayload);
    ReadEvent fail(CloseCode code);
    std::size_t headerSize() const;

    const std::size_t mKeptBytes;
    const std::size_t mMaxBytes;
    Stage mStage = Stage::Header;

    // The frame being read.
    std::array<unsigned char, 14> mHeader{};
    std::size_t mHeaderBytes = 0;
    Opcode mOpcode = Opcode::Text;
    bool mFinal = false;
    std::array<unsigned char, 4> mMask{};
    std::uint64_t mLength = 0;
    std::uint64_t mConsumed = 0; // payload bytes of the frame read so far

    // The message being read (data frames).
    bool mInMessage = false;
    bool mText = false;
    bool mOversize = false;
    bool mDiscard = false; // over the hard limit: skipped to its end, never handed out
    std::uint64_t mMessageBytes = 0;
    std::string mMessage;
    std::string mControl; // the payload of a control frame that arrived in pieces
};

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points
// above U+10FFFF).
bool isValidUtf8(std::string_view text);

} // namespace velmora::rooms::websocket
