// Table messages to and from the room service's calls: a name and a JSON argument
// array. Decoding checks the name, the number of arguments and every argument's type
// (and that cards and meld lists name cards of the shoe), and gives back either the
// typed message or a refusal with its reason; nothing a peer sends can throw here.
#pragma once

#include "net/TableMessages.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

enum class ArgType { Int, Bool, String, IntArray, Identity };

// The argument types of one message in wire order. With a repeated tail the last type
// stands for any number of arguments (zero or more).
struct ArgumentList {
    std::vector<ArgType> types;
    bool repeatedTail = false;
};

// "int, int[], bool, string, player..." as the catalogue tests and log lines write it.
std::string describeArguments(const ArgumentList& arguments);

struct MessageRefusal {
    std::string reason;
};

using DecodedMessage = std::variant<TableMessage, MessageRefusal>;

struct EncodedMessage {
    std::string name;
    nlohmann::json args = nlohmann::json::array();
};

EncodedMessage encodeTableMessage(const TableMessage& message);
DecodedMessage decodeTableMessage(std::string_view name, const nlohmann::json& args);

// The arguments of the message of that name; nothing when no message has the name.
std::optional<ArgumentList> argumentsOf(std::string_view name);

} // namespace velmora
