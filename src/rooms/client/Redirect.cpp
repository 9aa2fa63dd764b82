/*
 * Reads the frame that sends a client to another node and builds the two frames the client opens
 * with there: the hello, then the request for its seat. A "redirect" without a readable address or
 * a room is not taken as one, and ClientConnection then passes it to decodeServerFrame(), which
 * reports an unknown op.
 */
#include "rooms/client/Redirect.h"

#include <nlohmann/json.hpp>

namespace velmora::rooms {

using nlohmann::json;

namespace {
std::string writeFrame(const json& frame) {
    // Text that is not valid UTF-8 gets replacement characters; by default dump() would throw on
    // it.
    return frame.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A text field of a frame; empty when it is missing or not text.
std::string textOf(const json& frame, const char* key) {
    const auto found = frame.find(key);
    return found != frame.end() && found->is_string() ? found->get<std::string>() : std::string();
}
} // namespace

std::optional<Redirect> readRedirect(const std::string& text) {
    if (text.find("\"redirect\"") == std::string::npos) {
        return std::nullopt; // the cheap test first: every frame comes through here
    }
    const json frame = json::parse(text, nullptr, false);
    // The word may also occur inside another frame, say in a call's arguments, so the op decides.
    if (!frame.is_object() || frame.value("op", "") != "redirect") {
        return std::nullopt;
    }
    std::optional<ServiceAddress> node = parseServiceAddress(textOf(frame, "url"));
    Redirect redirect;
    redirect.room = textOf(frame, "room");
    if (!node || redirect.room.empty()) {
        return std::nullopt;
    }
    redirect.node = std::move(*node);
    redirect.ticket = textOf(frame, "ticket");
    redirect.token = textOf(frame, "token");
    return redirect;
}

std::string helloFrame(const ConnectOptions& options) {
    return writeFrame({{"op", "hello"}, {"app", options.app}, {"version", options.version}, {"nick", options.nick}});
}

std::string seatFrame(const Redirect& redirect) {
    // A token takes precedence: with one the client rejoins, and the ticket is left out.
    return writeFrame(redirect.token.empty()
                          ? json{{"op", "joinRoom"}, {"room", redirect.room}, {"ticket", redirect.ticket}}
                          : json{{"op", "rejoinRoom"}, {"room", redirect.room}, {"token", redirect.token}});
}

} // namespace velmora::rooms
