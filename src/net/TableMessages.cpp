/*
 * Answers questions about a message whose type is known only at run time, by visiting the variant.
 */
#include "net/TableMessages.h"

#include <type_traits>

namespace velmora {

const MessageSpec& specOf(const TableMessage& message) {
    return std::visit(
        [](const auto& typed) -> const MessageSpec& {
            return std::remove_cvref_t<decltype(typed)>::spec;
        },
        message);
}

std::optional<int> seatOf(const TableMessage& message) {
    return std::visit(
        [](const auto& typed) -> std::optional<int> {
            // Chosen at compile time by the member's spelling; dealACK has neither and gives
            // nothing.
            if constexpr (requires { typed.playerID; }) {
                return typed.playerID;
            } else if constexpr (requires { typed.playerId; }) {
                return typed.playerId;
            } else {
                return std::nullopt;
            }
        },
        message);
}

} // namespace velmora
