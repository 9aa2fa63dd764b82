// The opening handshake from the server's side: which upgrade requests are fit to
// accept, and the answer that switches the connection to WebSocket.
#pragma once

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace velmora::rooms::websocket {

using UpgradeRequest = boost::beast::http::request<boost::beast::http::string_body>;

enum class UpgradeCheck {
    Fit,
    NotUpgrade, // not a GET over HTTP/1.1 asking for websocket
    BadVersion, // a WebSocket version other than 13
    BadKey,     // no Sec-WebSocket-Key, or not 16 bytes in base64
};

// The upgrade request as it is read, and the answer while it is written: a connection
// keeps them only until it is open.
struct UpgradeExchange {
    boost::beast::flat_buffer buffer;
    UpgradeRequest request;
    std::string answer;
};

UpgradeCheck checkUpgrade(const UpgradeRequest& request);

// True when the request may come from where its Origin header says: always when the
// allow-list is empty (the default) or the request names no origin (clients outside a
// browser send none), else only for an origin on the list, compared exactly.
bool originAllowed(const UpgradeRequest& request, const std::vector<std::string>& allowed);

// The Sec-WebSocket-Accept value for a client's key.
std::string acceptKey(std::string_view clientKey);

// The whole "101 Switching Protocols" answer to a fit request. No extension and no
// subprotocol is agreed.
std::string switchingProtocols(const UpgradeRequest& request, std::string_view serverName);

} // namespace velmora::rooms::websocket
