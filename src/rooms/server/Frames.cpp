/*
 * Builds the text of outgoing messages as immutable shared strings.
 */
#include "rooms/server/Frames.h"

#include "rooms/protocol/Requests.h"

namespace velmora::rooms {

Frame makeFrame(const nlohmann::json& message) {
    return std::make_shared<const std::string>(writeJson(message));
}

Frame errorFrame(std::string_view code, std::string_view message, std::string_view request) {
    nlohmann::json frame = {{"op", "error"}, {"code", code}, {"message", message}};
    // An empty request leaves the field out instead of sending an empty name.
    if (!request.empty()) {
        frame["request"] = request;
    }
    return makeFrame(frame);
}

// Splices the serialized arguments into the text without first copying them into an enclosing JSON
// object. Actor 3 calling hit with [1] gives {"op":"rpc","from":3,"name":"hit","args":[1]}.
Frame callFrame(long long from, std::string_view name, const nlohmann::json& args) {
    std::string text = R"({"op":"rpc","from":)";
    text += std::to_string(from);
    text += R"(,"name":)";
    // Goes through a JSON value so the name is quoted and escaped.
    text += writeJson(nlohmann::json(name));
    text += R"(,"args":)";
    text += writeJson(args);
    text += '}';
    return std::make_shared<const std::string>(std::move(text));
}

Frame failureFrame(std::string_view op, std::string_view code, std::string_view message) {
    return makeFrame({{"op", op}, {"code", code}, {"message", message}});
}

} // namespace velmora::rooms
