/*
 * Judges a client's upgrade request by its headers and builds the answer that opens the WebSocket.
 * Nothing is kept between calls, but their order matters: checkUpgrade() has to return Fit before
 * switchingProtocols() is used, because the latter hashes whatever key it finds. The origin is a
 * separate question, put to originAllowed() in between.
 */
#include "rooms/server/WebSocketHandshake.h"

#include <boost/beast/websocket/rfc6455.hpp>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>

namespace velmora::rooms::websocket {

namespace http = boost::beast::http;

namespace {
// Appended to the client's key before hashing; fixed by the protocol.
constexpr std::string_view kKeySuffix = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

std::string base64(const unsigned char* data, std::size_t size) {
    // Four characters for each three bytes begun: a 20-byte digest needs 4 * ((20 + 2) / 3) = 28.
    // The closing zero that EVP_EncodeBlock adds falls on the string's own terminator.
    std::string text(4 * ((size + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data,
                                  static_cast<int>(size));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

// A key is 16 random bytes in base64: 22 characters and "==".
bool isWellFormedKey(std::string_view key) {
    // The length is tested first, since substr(22) throws on a shorter text.
    if (key.size() != 24 || key.substr(22) != "==") {
        return false;
    }
    for (char c : key.substr(0, 22)) {
        bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!alphabet) {
            return false;
        }
    }
    return true;
}
} // namespace

// A header that is absent reads as empty text, so a missing version gives BadVersion and a missing
// key gives BadKey.
UpgradeCheck checkUpgrade(const UpgradeRequest& request) {
    if (!boost::beast::websocket::is_upgrade(request)) {
        return UpgradeCheck::NotUpgrade;
    }
    if (request[http::field::sec_websocket_version] != "13") {
        return UpgradeCheck::BadVersion;
    }
    auto key = request[http::field::sec_websocket_key];
    if (!isWellFormedKey(std::string_view(key.data(), key.size()))) {
        return UpgradeCheck::BadKey;
    }
    return UpgradeCheck::Fit;
}

bool originAllowed(const UpgradeRequest& request, const std::vector<std::string>& allowed) {
    if (allowed.empty()) {
        return true;
    }
    auto found = request.find(http::field::origin);
    if (found == request.end()) {
        return true;
    }
    std::string_view origin(found->value().data(), found->value().size());
    for (const std::string& each : allowed) {
        // A difference in letter case or a trailing slash is a mismatch.
        if (origin == each) {
            return true;
        }
    }
    return false;
}

// The key is hashed as the text it came in, not decoded: 24 characters plus the 36 of the suffix,
// giving a 20-byte digest and 28 characters.
std::string acceptKey(std::string_view clientKey) {
    std::string joined(clientKey);
    joined += kKeySuffix;
    std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
    SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest.data());
    return base64(digest.data(), digest.size());
}

std::string switchingProtocols(const UpgradeRequest& request, std::string_view serverName) {
    auto key = request[http::field::sec_websocket_key];
    std::string answer = "HTTP/1.1 101 Switching Protocols\r\n"
                         "Upgrade: websocket\r\n"
                         "Connection: Upgrade\r\n"
                         "Sec-WebSocket-Accept: ";
    answer += acceptKey(std::string_view(key.data(), key.size()));
    answer += "\r\nServer: ";
    answer += serverName;
    // The empty line ends the header; the next bytes sent on the connection are WebSocket frames.
    answer += "\r\n\r\n";
    return answer;
}

} // namespace velmora::rooms::websocket
