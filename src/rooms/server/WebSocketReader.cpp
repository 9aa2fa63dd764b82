/*
 * Turns the bytes a client sends into events: messages, fragments, pings, pongs, closes and
 * failures. next() gathers a header, lets startFrame() decode it and check the limits, then
 * unmasks the payload until finishFrame() makes an event of it. The progress is kept in members,
 * so a frame may be cut at any byte between two reads. A caller goes on calling with the same span
 * while input is left. Payloads are views into the input or the reader's own buffers, so they must
 * be used before either changes.
 */
#include "rooms/server/WebSocketReader.h"

#include <algorithm>
#include <cstring>

namespace velmora::rooms::websocket {

namespace {

// A message buffer larger than this is given back once its message is done.
constexpr std::size_t kKeptCapacity = 4096;

bool isControl(Opcode opcode) {
    return static_cast<std::uint8_t>(opcode) >= 0x8;
}

// Opcodes 3 to 7 and 11 to 15 are reserved and count as unknown.
bool isKnown(std::uint8_t opcode) {
    return opcode <= 0x2 || (opcode >= 0x8 && opcode <= 0xA);
}

// The codes a peer may send (1012 service restart, 1013 try again later and 1014 bad
// gateway included); 1004-1006 and 1015 only ever stand for what happened locally.
bool isSendableCloseCode(std::uint16_t code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
           (code >= 3000 && code <= 4999);
}

// The offset is the position in the frame's payload, so the mask stays in step across reads: after
// 5 bytes read earlier, the next one uses mask[5 & 3], the second mask byte.
void unmask(char* data, std::size_t size, const std::array<unsigned char, 4>& mask,
            std::uint64_t offset) {
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = static_cast<char>(data[i] ^ mask[(offset + i) & 3]);
    }
}

// Moves the input past what it copies, and returns less than wanted when the input runs short.
std::size_t take(std::span<char>& input, unsigned char* out, std::size_t wanted) {
    std::size_t count = std::min(wanted, input.size());
    std::memcpy(out, input.data(), count);
    input = input.subspan(count);
    return count;
}

} // namespace

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t point = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        // A character cut off at the end is invalid, so the text must be a whole message and not a
        // fragment.
        if (size - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Six bits from each following byte: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            point = (point << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses longer forms than needed, surrogates and values past the last code point. C0 AF
        // decodes to 0x2F, below the 0x80 a two-byte form must reach.
        if (point < kSmallest[length] || point > 0x10FFFF ||
            (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

WebSocketReader::WebSocketReader(std::size_t keptBytes, std::size_t maxBytes)
    : mKeptBytes(std::min(keptBytes, maxBytes)), mMaxBytes(maxBytes) {}

ReadEvent WebSocketReader::next(std::span<char>& input) {
    for (;;) {
        if (mStage == Stage::Broken) {
            // Swallowed, so that a caller looping until the input is empty comes to an end.
            input = input.subspan(input.size());
            return {};
        }
        if (mStage == Stage::Header) {
            bool complete = false;
            ReadEvent event = readHeader(input, complete);
            if (event.kind != ReadEvent::Kind::NeedMore || !complete) {
                return event;
            }
            event = startFrame();
            if (event.kind != ReadEvent::Kind::NeedMore) {
                return event;
            }
        }
        // A frame without payload is finished even when no byte follows it.
        if (input.empty() && mConsumed < mLength) {
            return {};
        }
        ReadEvent event = readPayload(input);
        // NeedMore with input left means a discarded message has just ended: the loop goes on to
        // the next frame.
        if (event.kind != ReadEvent::Kind::NeedMore || input.empty()) {
            return event;
        }
    }
}

// Needs the first two bytes in place. A length field of 5 gives 6 bytes, 126 gives 8 and 127 gives
// 14.
std::size_t WebSocketReader::headerSize() const {
    std::size_t length7 = mHeader[1] & 0x7F;
    std::size_t extended = length7 == 126 ? 2 : length7 == 127 ? 8 : 0;
    return 2 + extended + 4; // client frames are always masked
}

// May be called again for the same header: the checks run once, when the second byte arrives, and
// later calls just collect the rest.
ReadEvent WebSocketReader::readHeader(std::span<char>& input, bool& complete) {
    if (mHeaderBytes < 2) {
        mHeaderBytes += take(input, mHeader.data() + mHeaderBytes, 2 - mHeaderBytes);
        if (mHeaderBytes < 2) {
            return {};
        }
        // The first two bytes say enough to refuse a frame before the rest arrives.
        std::uint8_t first = mHeader[0];
        std::uint8_t opcode = first & 0x0F;
        bool final = (first & 0x80) != 0;
        std::size_t length7 = mHeader[1] & 0x7F;
        if ((first & 0x70) != 0 || !isKnown(opcode) || (mHeader[1] & 0x80) == 0) {
            return fail(CloseCode::ProtocolError); // extension bits, unknown opcode, unmasked
        }
        auto kind = static_cast<Opcode>(opcode);
        if (isControl(kind) && (!final || length7 > kMaxControlPayload)) {
            return fail(CloseCode::ProtocolError);
        }
        // Inside a message a data frame must be a continuation, outside one it must not. Control
        // frames pass either way, as they may come between fragments.
        if ((kind == Opcode::Continuation) != mInMessage && !isControl(kind)) {
            return fail(CloseCode::ProtocolError); // a stray continuation, or a message inside one
        }
    }
    std::size_t wanted = headerSize();
    mHeaderBytes += take(input, mHeader.data() + mHeaderBytes, wanted - mHeaderBytes);
    complete = mHeaderBytes == wanted;
    return {};
}

ReadEvent WebSocketReader::startFrame() {
    const std::size_t size = headerSize();
    std::size_t length7 = mHeader[1] & 0x7F;
    std::uint64_t length = length7;
    if (length7 == 126) {
        length = (std::uint64_t(mHeader[2]) << 8) | mHeader[3];
        if (length < 126) {
            return fail(CloseCode::ProtocolError); // lengths take their shortest form
        }
    } else if (length7 == 127) {
        length = 0;
        for (int i = 0; i < 8; ++i) {
            length = (length << 8) | mHeader[2 + i];
        }
        // The top bit must be clear, and a length up to 65535 belongs in the two-byte form.
        if ((length >> 63) != 0 || length <= 0xFFFF) {
            return fail(CloseCode::ProtocolError);
        }
    }
    std::memcpy(mMask.data(), mHeader.data() + size - 4, 4);
    mOpcode = static_cast<Opcode>(mHeader[0] & 0x0F);
    mFinal = (mHeader[0] & 0x80) != 0;
    mLength = length;
    mConsumed = 0;
    mHeaderBytes = 0;
    mStage = Stage::Payload;
    // The message's state is left alone, so a ping between two fragments does not disturb the
    // message around it.
    if (isControl(mOpcode)) {
        mControl.clear();
        return {};
    }
    if (mOpcode != Opcode::Continuation) {
        mInMessage = true;
        mText = mOpcode == Opcode::Text;
        mOversize = false;
        mDiscard = false;
        mMessageBytes = 0;
        mMessage.clear();
    }
    // The failure was reported when the limit was passed; later fragments are skipped without
    // reporting it again.
    if (mDiscard) {
        return {};
    }
    // Written as a subtraction because a sum with a huge length could wrap. The bytes counted
    // never exceed the maximum: with 600 of 1000 counted, a frame of 500 fails against the 400
    // left.
    if (length > mMaxBytes - mMessageBytes) {
        // Skipped to its end, so that what follows (the peer's close) can still be read.
        mDiscard = true;
        mOversize = true;
        mMessage.clear();
        return fail(CloseCode::TooBig);
    }
    mMessageBytes += length;
    // Between the two limits a message is still accepted and counted, but its content is dropped
    // and its event says oversize.
    if (mMessageBytes > mKeptBytes && !mOversize) {
        mOversize = true;
        mMessage.clear();
    }
    return {};
}

ReadEvent WebSocketReader::readPayload(std::span<char>& input) {
    std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>(mLength - mConsumed, input.size()));
    char* data = input.data();
    // True for an empty frame as well, where both counts are 0.
    const bool whole = mConsumed == 0 && count == mLength;
    // Done in place, in the caller's buffer. The input moves past these bytes at once, so none is
    // unmasked twice.
    unmask(data, count, mMask, mConsumed);
    input = input.subspan(count);
    mConsumed += count;
    std::string_view piece(data, count);
    if (isControl(mOpcode)) {
        if (whole) {
            return finishFrame(piece);
        }
        mControl.append(piece);
        return mConsumed < mLength ? ReadEvent{} : finishFrame(mControl);
    }
    if (mOversize) {
        return mConsumed < mLength ? ReadEvent{} : finishFrame({});
    }
    if (whole && mFinal && mOpcode != Opcode::Continuation) {
        return finishFrame(piece); // the usual case: one frame, one read, no copy
    }
    mMessage.append(piece);
    return mConsumed < mLength ? ReadEvent{} : finishFrame(mMessage);
}

ReadEvent WebSocketReader::finishFrame(std::string_view wholePayload) {
    // Set before the checks below, so that a protocol error can still replace it with Broken.
    mStage = Stage::Header;
    ReadEvent event;
    switch (mOpcode) {
    case Opcode::Ping:
        event.kind = ReadEvent::Kind::Ping;
        event.payload = wholePayload;
        return event;
    case Opcode::Pong:
        event.kind = ReadEvent::Kind::Pong;
        event.payload = wholePayload;
        return event;
    case Opcode::Close: {
        if (wholePayload.empty()) {
            event.kind = ReadEvent::Kind::Close;
            event.code = CloseCode::NoStatus;
            return event;
        }
        if (wholePayload.size() < 2) {
            return fail(CloseCode::ProtocolError);
        }
        // Network order: 03 E8 is 1000. The casts keep a byte such as E8 from turning negative
        // where char is signed.
        auto code = static_cast<std::uint16_t>(
            (static_cast<unsigned char>(wholePayload[0]) << 8) |
            static_cast<unsigned char>(wholePayload[1]));
        if (!isSendableCloseCode(code)) {
            return fail(CloseCode::ProtocolError);
        }
        event.payload = wholePayload.substr(2);
        if (!isValidUtf8(event.payload)) {
            return fail(CloseCode::BadPayload);
        }
        event.kind = ReadEvent::Kind::Close;
        event.code = static_cast<CloseCode>(code);
        return event;
    }
    default:
        break;
    }
    if (!mFinal) {
        // Text is not checked yet, since a character may be split between two fragments.
        event.kind = ReadEvent::Kind::Fragment; // more fragments of this message follow
        event.frameBytes = mLength;
        return event;
    }
    mInMessage = false;
    if (mDiscard) {
        return {};
    }
    // An oversize text goes unchecked, as its bytes were not kept.
    if (!mOversize && mText && !isValidUtf8(wholePayload)) {
        return fail(CloseCode::BadPayload);
    }
    event.kind = ReadEvent::Kind::Message;
    event.text = mText;
    event.oversize = mOversize;
    if (!mOversize) {
        event.payload = wholePayload;
    }
    return event;
}

// A protocol error ends reading for good, because frame boundaries can no longer be relied on.
// After TooBig or BadPayload the reader can go on to the frames that follow.
ReadEvent WebSocketReader::fail(CloseCode code) {
    if (code == CloseCode::ProtocolError) {
        mStage = Stage::Broken;
    }
    ReadEvent event;
    event.kind = ReadEvent::Kind::Failure;
    event.code = code;
    return event;
}

// Swapped with an empty string, since clear() would normally keep the memory. A message still
// being gathered is left alone; a payload view into the buffer does not survive this call.
void WebSocketReader::trim() {
    if (mMessage.capacity() > kKeptCapacity && !mInMessage) {
        std::string().swap(mMessage);
    }
}

} // namespace velmora::rooms::websocket
