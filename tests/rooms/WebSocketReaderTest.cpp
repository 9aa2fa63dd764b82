// The server's own WebSocket framing: the frames a client may send and the ones it may
// not, each fed whole and in pieces of one byte, and the handshake's accept key.
#include "HandFramedClient.h"
#include "rooms/server/WebSocket.h"
#include "rooms/server/WebSocketHandshake.h"
#include "rooms/server/WebSocketReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace velmora::rooms::websocket {
namespace {

// The largest message the reader hands out. A longer one is read to its end and reported as
// oversize without its payload, so two fragments of 40 bytes, 80 together, already pass the limit.
constexpr std::size_t kKept = 64;
// The largest message the reader will go through at all. It lies above 65,535 so that a frame with
// a 64-bit length, such as the 70,000 bytes below, can be oversize without being refused.
constexpr std::size_t kMax = 100'000;

using namespace testing::frame_bits;
using testing::clientClose;
using testing::LengthForm;

// Builds one client frame; `first` is the header's first byte, with the final bit and the opcode.
// Passing `declared` lets the header state a length the payload does not have, to test what the
// reader decides from the header alone.
std::string frame(std::uint8_t first, const std::string& payload, bool masked = true,
                  LengthForm form = LengthForm::Shortest, std::uint64_t declared = UINT64_MAX) {
    return testing::clientFrame(first, payload, masked, form, declared);
}

// An event with its payload copied, so that it outlives the reader's next call.
struct Seen {
    ReadEvent::Kind kind;
    bool text = false;
    bool oversize = false;
    std::string payload;
    CloseCode code = CloseCode::Normal;
    // Compares every field, so a message or ping matches only when the reader left its code at
    // Normal, and a failure only when it carries no payload.
    bool operator==(const Seen&) const = default;
};

// gtest uses this operator to print both lists when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << "kind " << static_cast<int>(seen.kind) << " text " << seen.text
               << " oversize " << seen.oversize << " payload \"" << seen.payload << "\" code "
               << static_cast<int>(seen.code);
}

Seen message(std::string payload, bool text = true) {
    return {ReadEvent::Kind::Message, text, false, std::move(payload)};
}
Seen oversize(bool text = true) {
    return {ReadEvent::Kind::Message, text, true, {}};
}
Seen control(ReadEvent::Kind kind, std::string payload) {
    return {kind, false, false, std::move(payload)};
}
Seen closed(CloseCode code, std::string reason = {}) {
    return {ReadEvent::Kind::Close, false, false, std::move(reason), code};
}
Seen failure(CloseCode code) {
    return {ReadEvent::Kind::Failure, false, false, {}, code};
}

// Feeds `bytes` in pieces of `piece` bytes (0: all at once) and collects the events.
std::vector<Seen> readAll(const std::string& bytes, std::size_t piece = 0) {
    WebSocketReader reader(kKept, kMax);
    std::vector<Seen> seen;
    std::string copy = bytes; // unmasked in place
    std::size_t step = piece == 0 ? copy.size() : piece;
    for (std::size_t at = 0; at < copy.size(); at += step) {
        std::span<char> input(copy.data() + at, std::min(step, copy.size() - at));
        // next() moves the front of `input` past what it used, so one piece can yield several
        // events. It is not called with an empty span, so an event has to come out of the call
        // that takes its last byte: an empty text frame is 2 header and 4 mask bytes, and the
        // message is due with the sixth.
        while (!input.empty()) {
            ReadEvent event = reader.next(input);
            // How many NeedMore events come back depends on the piece size, so they are left out
            // to let all three feeds of expectEvents() match one list. Fragments have a test of
            // their own.
            if (event.kind != ReadEvent::Kind::NeedMore &&
                event.kind != ReadEvent::Kind::Fragment) {
                seen.push_back({event.kind, event.text, event.oversize,
                                std::string(event.payload), event.code});
            }
        }
    }
    return seen;
}

struct StreamCase {
    const char* what;
    std::string bytes;
    std::vector<Seen> expected;
};

// One byte at a time splits each header, mask and UTF-8 sequence. Seven bytes cuts at shifting
// places: a short frame's 6 bytes of header and mask come together with the first payload byte.
void expectEvents(const StreamCase& item) {
    SCOPED_TRACE(item.what);
    EXPECT_EQ(readAll(item.bytes), item.expected) << "fed whole";
    EXPECT_EQ(readAll(item.bytes, 1), item.expected) << "fed one byte at a time";
    EXPECT_EQ(readAll(item.bytes, 7), item.expected) << "fed seven bytes at a time";
}

TEST(WebSocketReaderTest, WellFormedFramesBecomeMessagesAndControlFrames) {
    // Both are over kKept, so they come out oversize; 200 bytes need a 16-bit length and 70,000 a
    // 64-bit one.
    const std::string long200(200, 'l');
    const std::string long70k(70'000, 'k');
    // Events are listed in the order they complete, so the ping sent between two fragments comes
    // before the message around it. The 16-bit row sends 60 + 66 = 126 bytes, the shortest payload
    // that does not fit the 7-bit length. The split UTF-8 row fails if text is checked fragment by
    // fragment instead of across the whole message.
    const StreamCase cases[] = {
        {"a text frame", frame(kFinal | kText, R"({"op":"ping"})"), {message(R"({"op":"ping"})")}},
        {"an empty text frame", frame(kFinal | kText, ""), {message("")}},
        {"a binary frame", frame(kFinal | kBinary, "\x01\x02"), {message("\x01\x02", false)}},
        {"two frames back to back", frame(kFinal | kText, "one") + frame(kFinal | kText, "two"),
         {message("one"), message("two")}},
        {"a fragmented message with a ping between its fragments",
         frame(kText, "ab") + frame(kFinal | kPing, "p") + frame(kContinuation, "cd") +
             frame(kFinal | kContinuation, "ef"),
         {control(ReadEvent::Kind::Ping, "p"), message("abcdef")}},
        {"UTF-8 split between fragments",
         frame(kText, "caf\xC3") + frame(kFinal | kContinuation, "\xA9"), {message("caf\xC3\xA9")}},
        {"an empty first fragment", frame(kText, "") + frame(kFinal | kContinuation, "x"),
         {message("x")}},
        {"over the kept size: read to its end, not kept; the next is kept",
         frame(kFinal | kText, long200) + frame(kFinal | kText, "after"),
         {oversize(), message("after")}},
        {"fragments over the kept size together",
         frame(kText, std::string(40, 'a')) + frame(kFinal | kContinuation, std::string(40, 'b')),
         {oversize()}},
        {"a 16-bit length", frame(kFinal | kBinary, long200.substr(0, 60) + long200.substr(0, 66)),
         {oversize(false)}},
        {"a 64-bit length under the hard limit", frame(kFinal | kText, long70k), {oversize()}},
        {"a ping with payload and a pong", frame(kFinal | kPing, "hi") + frame(kFinal | kPong, ""),
         {control(ReadEvent::Kind::Ping, "hi"), control(ReadEvent::Kind::Pong, "")}},
        {"a close with a code and a reason", clientClose(1000, "bye"), {closed(CloseCode::Normal, "bye")}},
        {"a close without a code", frame(kFinal | kClose, ""), {closed(CloseCode::NoStatus)}},
        {"a close with an application code", clientClose(4000),
         {closed(static_cast<CloseCode>(4000))}},
        {"a close for a service restart", clientClose(1012), {closed(static_cast<CloseCode>(1012))}},
        {"a close for a bad gateway", clientClose(1014), {closed(static_cast<CloseCode>(1014))}},
    };
    for (const StreamCase& item : cases) {
        expectEvents(item);
    }
}

TEST(WebSocketReaderTest, BrokenFramesFailWithTheirCloseCode) {
    // Each row expects exactly one event, so a second report of the same failure breaks it too.
    // The header-only row declares 100,001 bytes and sends none, so the refusal cannot wait for
    // payload. In the last row substr(0, 14) keeps 2 + 8 + 4 bytes of header, length and mask;
    // 99,990 bytes follow, and the 11 of the next fragment make 100,001, one over kMax.
    const StreamCase cases[] = {
        {"not masked", frame(kFinal | kText, "x", false), {failure(CloseCode::ProtocolError)}},
        {"an extension bit", frame(kFinal | 0x40 | kText, "x"), {failure(CloseCode::ProtocolError)}},
        {"an unknown data opcode", frame(kFinal | 0x3, "x"), {failure(CloseCode::ProtocolError)}},
        {"an unknown control opcode", frame(kFinal | 0xB, ""), {failure(CloseCode::ProtocolError)}},
        {"a continuation of nothing", frame(kFinal | kContinuation, "x"),
         {failure(CloseCode::ProtocolError)}},
        {"a new message inside a fragmented one", frame(kText, "a") + frame(kFinal | kText, "b"),
         {failure(CloseCode::ProtocolError)}},
        {"a fragmented ping", frame(kPing, ""), {failure(CloseCode::ProtocolError)}},
        {"a ping of 126 bytes", frame(kFinal | kPing, std::string(126, 'p')),
         {failure(CloseCode::ProtocolError)}},
        {"a 16-bit length for 5 bytes", frame(kFinal | kText, "hello", true, LengthForm::Sixteen),
         {failure(CloseCode::ProtocolError)}},
        {"a 64-bit length for 200 bytes",
         frame(kFinal | kText, std::string(200, 'x'), true, LengthForm::SixtyFour),
         {failure(CloseCode::ProtocolError)}},
        {"a 64-bit length with its top bit set",
         frame(kFinal | kText, "", true, LengthForm::SixtyFour, std::uint64_t(1) << 63),
         {failure(CloseCode::ProtocolError)}},
        {"a close of one byte", frame(kFinal | kClose, "\x03"), {failure(CloseCode::ProtocolError)}},
        {"a close with code 1005", clientClose(1005), {failure(CloseCode::ProtocolError)}},
        {"a close with code 999", clientClose(999), {failure(CloseCode::ProtocolError)}},
        {"a close with code 2000", clientClose(2000), {failure(CloseCode::ProtocolError)}},
        {"a close reason not UTF-8", clientClose(1000, "\xFF"), {failure(CloseCode::BadPayload)}},
        {"text not UTF-8", frame(kFinal | kText, "a\xFF"), {failure(CloseCode::BadPayload)}},
        {"an overlong slash", frame(kFinal | kText, "\xC0\xAF"), {failure(CloseCode::BadPayload)}},
        {"a surrogate", frame(kFinal | kText, "\xED\xA0\x80"), {failure(CloseCode::BadPayload)}},
        {"above U+10FFFF", frame(kFinal | kText, "\xF4\x90\x80\x80"), {failure(CloseCode::BadPayload)}},
        {"a cut-off sequence", frame(kFinal | kText, "\xE2\x82"), {failure(CloseCode::BadPayload)}},
        {"a cut-off sequence in the last fragment",
         frame(kText, "ok") + frame(kFinal | kContinuation, "\xE2"), {failure(CloseCode::BadPayload)}},
        {"over the hard limit: refused by its header alone",
         frame(kFinal | kText, "", true, LengthForm::SixtyFour, kMax + 1), {failure(CloseCode::TooBig)}},
        {"fragments over the hard limit",
         frame(kText, "", true, LengthForm::SixtyFour, kMax - 10).substr(0, 14) +
             std::string(kMax - 10, ' ') + frame(kFinal | kContinuation, std::string(11, ' ')),
         {failure(CloseCode::TooBig)}},
    };
    for (const StreamCase& item : cases) {
        expectEvents(item);
    }
}

TEST(WebSocketReaderTest, AfterAFailureOnlyTrustworthyFramingIsReadOn) {
    // Too big: the rest of the frame is skipped, and the peer's close is still seen.
    std::string tooBig = frame(kFinal | kText, std::string(kMax + 5, 'x'));
    // The skipping has to survive piecewise feeding: 100,005 payload bytes in sevens take over
    // 14,000 pieces, and the close is found only if every byte is counted. The failure must still
    // be reported just once.
    expectEvents({"too big, then a close", tooBig + clientClose(1000),
                  {failure(CloseCode::TooBig), closed(CloseCode::Normal)}});
    // Not UTF-8: the frame was whole, so what follows is read.
    expectEvents({"not UTF-8, then a close", frame(kFinal | kText, "\xFF") + clientClose(1001),
                  {failure(CloseCode::BadPayload), closed(CloseCode::GoingAway)}});
    // A protocol violation: nothing after it can be trusted, so nothing is reported.
    expectEvents({"unmasked, then a close", frame(kFinal | kText, "x", false) + clientClose(1000),
                  {failure(CloseCode::ProtocolError)}});
}

// Each frame of a message but its last is reported on its own, so that a peer sending
// fragments without end is counted against the rate limit like one sending messages.
TEST(WebSocketReaderTest, EveryFragmentButTheLastIsReported) {
    WebSocketReader reader(kKept, kMax);
    // The first three frames have no payload, so Fragment events are the only trace of them.
    std::string bytes = frame(kText, "") + frame(kContinuation, "") + frame(kContinuation, "") +
                        frame(kFinal | kContinuation, "x");
    std::span<char> input(bytes.data(), bytes.size());
    std::vector<ReadEvent::Kind> kinds;
    while (!input.empty()) {
        kinds.push_back(reader.next(input).kind);
    }
    EXPECT_EQ(kinds, (std::vector<ReadEvent::Kind>{ReadEvent::Kind::Fragment,
                                                   ReadEvent::Kind::Fragment,
                                                   ReadEvent::Kind::Fragment,
                                                   ReadEvent::Kind::Message}));
}

TEST(WebSocketReaderTest, AMessageInOnePieceIsHandedOutWhereItLies) {
    WebSocketReader reader(kKept, kMax);
    std::string bytes = frame(kFinal | kText, "in place");
    std::span<char> input(bytes.data(), bytes.size());
    ReadEvent event = reader.next(input);
    ASSERT_EQ(event.kind, ReadEvent::Kind::Message);
    EXPECT_EQ(event.payload, "in place");
    // The payload must point into the caller's own buffer, here behind 6 bytes of header and mask.
    // Such a view lasts only as long as `bytes` does, which is why readAll() copies payloads into
    // Seen.
    EXPECT_GE(event.payload.data(), bytes.data());
    EXPECT_LT(event.payload.data(), bytes.data() + bytes.size());
    EXPECT_TRUE(input.empty());
}

// Random damage to a valid stream, fed in random pieces: never a crash or a sanitizer
// report, never a message over the kept size or a control payload over its limit, and
// nothing after a protocol failure.
TEST(WebSocketReaderTest, DamagedStreamsAreReadSafely) {
    // Holds a split message, a ping inside it, an oversize frame, multi-byte text and a close, so
    // that damage can land in each of these paths.
    const std::string valid = frame(kText, "{\"op\":") + frame(kFinal | kPing, "p") +
                              frame(kFinal | kContinuation, "\"ping\"}") +
                              frame(kFinal | kBinary, std::string(300, 'b')) +
                              frame(kFinal | kText, "caf\xC3\xA9") + clientClose(1000, "bye");
    // The standard fixes the output of mt19937 for a given seed, so a failing round comes up again
    // on the next run.
    std::mt19937 random(14);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = valid;
        // One to four bytes are overwritten; in about a quarter of the rounds the stream is also
        // cut, to anything from nothing to one byte short.
        int damages = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < damages; ++i) {
            bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
        }
        if (random() % 4 == 0) {
            bytes.resize(random() % bytes.size());
        }
        WebSocketReader reader(kKept, kMax);
        // Set by a protocol failure only: after BadPayload or TooBig the reader goes on, and later
        // events are allowed.
        bool broken = false;
        std::size_t at = 0;
        while (at < bytes.size()) {
            std::size_t piece = std::min<std::size_t>(1 + random() % 40, bytes.size() - at);
            std::span<char> input(bytes.data() + at, piece);
            at += piece;
            while (!input.empty()) {
                ReadEvent event = reader.next(input);
                if (event.kind == ReadEvent::Kind::NeedMore) {
                    continue;
                }
                // Checked before `broken` is set, so the failure itself passes and the first event
                // after it does not. NeedMore was let through above, since the reader still has to
                // take the remaining bytes.
                ASSERT_FALSE(broken) << "an event after a protocol failure, round " << round;
                const std::size_t most =
                    event.kind == ReadEvent::Kind::Message ? kKept : kMaxControlPayload;
                ASSERT_LE(event.payload.size(), most) << "round " << round;
                if (event.kind == ReadEvent::Kind::Failure &&
                    event.code == CloseCode::ProtocolError) {
                    broken = true;
                }
            }
        }
    }
}

TEST(WebSocketWriterTest, ServerFramesAreFinalUnmaskedAndTakeTheShortestLength) {
    struct Written {
        std::size_t payload;
        std::string header;
    };
    // The sizes sit on both sides of each change of length form: 125 fits the second byte, 126
    // needs two more, 65,536 needs eight. The second byte's top bit is clear, which means
    // unmasked. Headers with a zero byte give their length, because a plain literal would end
    // there.
    const Written cases[] = {
        {0, std::string("\x81\x00", 2)},
        {125, "\x81\x7D"},
        {126, std::string("\x81\x7E\x00\x7E", 4)},
        {65535, "\x81\x7E\xFF\xFF"},
        {65536, std::string("\x81\x7F\x00\x00\x00\x00\x00\x01\x00\x00", 10)},
    };
    for (const Written& item : cases) {
        SCOPED_TRACE(item.payload);
        std::string out;
        appendFrame(out, Opcode::Text, std::string(item.payload, 'x'));
        EXPECT_EQ(out.substr(0, item.header.size()), item.header);
        EXPECT_EQ(out.size(), item.header.size() + item.payload);
    }
    std::string close;
    // The payload is the code alone, high byte first: 0x03F1 is 1009, behind the opcode byte and a
    // length of 2.
    appendFrame(close, Opcode::Close, closePayload(CloseCode::TooBig));
    EXPECT_EQ(close, std::string("\x88\x02\x03\xF1", 4));
}

TEST(WebSocketHandshakeTest, TheAcceptKeyHashesTheClientKey) {
    // The worked example of the protocol's definition.
    EXPECT_EQ(acceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocketHandshakeTest, OnlyWellFormedUpgradeRequestsAreFit) {
    auto request = [](const char* version, const char* key) {
        UpgradeRequest upgrade{boost::beast::http::verb::get, "/v1", 11};
        upgrade.set(boost::beast::http::field::host, "127.0.0.1");
        upgrade.set(boost::beast::http::field::upgrade, "websocket");
        upgrade.set(boost::beast::http::field::connection, "Upgrade");
        if (version) {
            upgrade.set(boost::beast::http::field::sec_websocket_version, version);
        }
        if (key) {
            upgrade.set(boost::beast::http::field::sec_websocket_key, key);
        }
        return upgrade;
    };
    // A fit key is the Base64 of 16 bytes: 24 characters, two of them padding. The rows below
    // break one thing each; of the bad keys, one has only 8 characters, and the last has the right
    // length but a character outside Base64.
    EXPECT_EQ(checkUpgrade(request("13", "dGhlIHNhbXBsZSBub25jZQ==")), UpgradeCheck::Fit);
    EXPECT_EQ(checkUpgrade(request("8", "dGhlIHNhbXBsZSBub25jZQ==")), UpgradeCheck::BadVersion);
    EXPECT_EQ(checkUpgrade(request(nullptr, "dGhlIHNhbXBsZSBub25jZQ==")), UpgradeCheck::BadVersion);
    EXPECT_EQ(checkUpgrade(request("13", nullptr)), UpgradeCheck::BadKey);
    EXPECT_EQ(checkUpgrade(request("13", "c2hvcnQ=")), UpgradeCheck::BadKey);
    EXPECT_EQ(checkUpgrade(request("13", "dGhlIHNhbXBsZSBub25jZQ!=")), UpgradeCheck::BadKey);
    // Version and key are right here, so only the method can be the reason for the refusal.
    auto post = request("13", "dGhlIHNhbXBsZSBub25jZQ==");
    post.method(boost::beast::http::verb::post);
    EXPECT_EQ(checkUpgrade(post), UpgradeCheck::NotUpgrade);
}

} // namespace
} // namespace velmora::rooms::websocket
