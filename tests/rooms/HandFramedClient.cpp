/*
 * Speaks the client side of WebSocket byte by byte over a plain TCP socket, so tests can send
 * frames and headers that a library would not produce. The constructor sends the upgrade request
 * and keeps the status of the answer; frames built by clientFrame() or clientClose() then go out
 * through send(). Everything received collects in one buffer, which fill() extends up to a
 * deadline and from which the constructor and read() cut what they have parsed. Bytes that arrive
 * early therefore stay there for the next read.
 */
#include "HandFramedClient.h"

#include <boost/asio/write.hpp>

#include <cerrno>

#include <sys/socket.h>

namespace velmora::rooms::testing {

namespace {
// A fixed key keeps the frames the same on every run.
const unsigned char kMask[4] = {0x37, 0xFA, 0x21, 0x3D};
} // namespace

std::string clientFrame(std::uint8_t first, const std::string& payload, bool masked,
                        LengthForm form, std::uint64_t declared) {
    // UINT64_MAX stands for the payload's real size; another value goes into the header as it is,
    // so a frame can announce more or less than it carries.
    const std::uint64_t size = declared == UINT64_MAX ? payload.size() : declared;
    const std::uint8_t maskBit = masked ? 0x80 : 0x00;
    // Only Shortest adapts to the size: 125 stays in the second byte, 126 takes the 16-bit form,
    // 65536 the 64-bit one. A longer form asked for by the caller is kept even for a tiny payload.
    if (form == LengthForm::Shortest) {
        form = size < 126       ? LengthForm::Shortest
               : size <= 0xFFFF ? LengthForm::Sixteen
                                : LengthForm::SixtyFour;
    }
    std::string out(1, static_cast<char>(first));
    if (form == LengthForm::Shortest) {
        out += static_cast<char>(maskBit | size);
    } else if (form == LengthForm::Sixteen) {
        // The marker 126 says that two length bytes follow, high byte first: 300 is written as
        // 0x01 0x2C.
        out += static_cast<char>(maskBit | 126);
        out += static_cast<char>((size >> 8) & 0xFF);
        out += static_cast<char>(size & 0xFF);
    } else {
        out += static_cast<char>(maskBit | 127);
        for (int shift = 56; shift >= 0; shift -= 8) {
            out += static_cast<char>((size >> shift) & 0xFF);
        }
    }
    if (masked) {
        out.append(reinterpret_cast<const char*>(kMask), 4);
    }
    for (std::size_t i = 0; i < payload.size(); ++i) {
        out += masked ? static_cast<char>(payload[i] ^ kMask[i % 4]) : payload[i];
    }
    return out;
}

std::string clientClose(std::uint16_t code, const std::string& reason) {
    // The code goes first, high byte first: 1000 becomes 0x03 0xE8.
    std::string payload = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return clientFrame(frame_bits::kFinal | frame_bits::kClose, payload + reason);
}

HandFramedClient::HandFramedClient(std::uint16_t port, const std::string& extraHeaders) {
    boost::system::error_code error;
    mSocket.connect({boost::asio::ip::make_address("127.0.0.1"), port}, error);
    if (error) {
        return;
    }
    // Reads block for at most a tenth of a second at a time, so deadlines hold.
    timeval wait{0, 100'000};
    ::setsockopt(mSocket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    send("GET /v1 HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
         extraHeaders + "\r\n");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::size_t headerEnd = std::string::npos;
    while ((headerEnd = mInput.find("\r\n\r\n")) == std::string::npos) {
        // Asking for one byte more than is buffered returns as soon as anything arrives, and the
        // search for the blank line runs again.
        if (!fill(mInput.size() + 1, end)) {
            return;
        }
    }
    if (mInput.starts_with("HTTP/1.1 ") && mInput.size() > 12) {
        // The status digits start at offset 9, right after "HTTP/1.1 ".
        mStatus = std::atoi(mInput.c_str() + 9);
    }
    // The accept value follows from the fixed key in the request, so it can be a constant. If it
    // is absent, find() gives npos, which is never below headerEnd.
    mUpgraded = mInput.starts_with("HTTP/1.1 101 ") &&
                mInput.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=") < headerEnd;
    mInput.erase(0, headerEnd + 4);
}

void HandFramedClient::send(const std::string& bytes) {
    boost::system::error_code ignored;
    boost::asio::write(mSocket, boost::asio::buffer(bytes), ignored);
}

// Returns true once the buffer holds `bytes` in total, not that many new ones. On false, whatever
// has arrived stays buffered.
bool HandFramedClient::fill(std::size_t bytes, std::chrono::steady_clock::time_point end) {
    while (mInput.size() < bytes) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        char chunk[4096];
        ssize_t got = ::recv(mSocket.native_handle(), chunk, sizeof chunk, 0);
        if (got == 0) {
            return false; // the server ended the stream
        }
        if (got > 0) {
            // A receive timeout shows up as EAGAIN or EWOULDBLOCK and only leads back to the
            // deadline check.
            mInput.append(chunk, static_cast<std::size_t>(got));
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
    }
    return true;
}

std::optional<HandFramedClient::Frame> HandFramedClient::read(std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    if (!fill(2, end)) {
        return std::nullopt;
    }
    auto byte = [this](std::size_t at) { return static_cast<unsigned char>(mInput[at]); };
    std::size_t header = 2;
    std::uint64_t length = byte(1) & 0x7F; // server frames are never masked
    if (length >= 126) {
        std::size_t extra = length == 126 ? 2 : 8;
        if (!fill(2 + extra, end)) {
            return std::nullopt;
        }
        length = 0;
        for (std::size_t i = 0; i < extra; ++i) {
            // The bytes 0x01 0x2C give 1 * 256 + 44 = 300.
            length = (length << 8) | byte(2 + i);
        }
        header += extra;
    }
    // Nothing is erased until the whole frame is there, so a read that times out can be repeated
    // without losing its start.
    if (!fill(header + length, end)) {
        return std::nullopt;
    }
    Frame frame{static_cast<std::uint8_t>(byte(0) & 0x0F), mInput.substr(header, length)};
    mInput.erase(0, header + length);
    return frame;
}

// Skips other frames, and close frames without a code. Each read() gets a fresh deadline; 0 means
// that one failed before a code came.
std::uint16_t HandFramedClient::readCloseCode() {
    while (auto frame = read()) {
        if (frame->opcode == frame_bits::kClose && frame->payload.size() >= 2) {
            return static_cast<std::uint16_t>((static_cast<unsigned char>(frame->payload[0]) << 8) |
                                              static_cast<unsigned char>(frame->payload[1]));
        }
    }
    return 0;
}

} // namespace velmora::rooms::testing
