// Client frames written byte by byte, and a client that sends them over a plain socket
// after its own upgrade request: for what no WebSocket library would ever send.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace velmora::rooms::testing {

namespace frame_bits {
inline constexpr std::uint8_t kFinal = 0x80;
inline constexpr std::uint8_t kContinuation = 0x0;
inline constexpr std::uint8_t kText = 0x1;
inline constexpr std::uint8_t kBinary = 0x2;
inline constexpr std::uint8_t kClose = 0x8;
inline constexpr std::uint8_t kPing = 0x9;
inline constexpr std::uint8_t kPong = 0xA;
} // namespace frame_bits

enum class LengthForm { Shortest, Sixteen, SixtyFour };

// One client frame: `first` is the FIN/RSV/opcode byte; the payload is masked unless
// `masked` is false. `form` forces a length form, `declared` a length other than the
// payload's.
std::string clientFrame(std::uint8_t first, const std::string& payload, bool masked = true,
                        LengthForm form = LengthForm::Shortest,
                        std::uint64_t declared = UINT64_MAX);
// A close frame with a code and a reason.
std::string clientClose(std::uint16_t code, const std::string& reason = {});

class HandFramedClient {
public:
    struct Frame {
        std::uint8_t opcode = 0;
        std::string payload;
    };

    // `extraHeaders` ("Name: value\r\n" each) go into the upgrade request.
    explicit HandFramedClient(std::uint16_t port, const std::string& extraHeaders = {});
    bool upgraded() const { return mUpgraded; }
    // The HTTP status of the answer to the upgrade request; 0 when none came.
    int status() const { return mStatus; }
    void send(const std::string& bytes);
    // The next frame the server sent; nullopt when the connection ended or the deadline
    // passed.
    std::optional<Frame> read(std::chrono::milliseconds deadline = std::chrono::seconds(10));
    // The close code of the server's close frame, reading past anything else; 0 when
    // none came.
    std::uint16_t readCloseCode();

private:
    bool fill(std::size_t bytes, std::chrono::steady_clock::time_point end);

    boost::asio::io_context mIo;
    boost::asio::ip::tcp::socket mSocket{mIo};
    std::string mInput;
    bool mUpgraded = false;
    int mStatus = 0;
};

} // namespace velmora::rooms::testing
