// A refused request: the error code the protocol names and a sentence for people. Used
// as the error side of every result in the room service, so nothing throws.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace velmora::rooms {

// The codes of the `error` frame and of the join failures (docs/rooms-protocol.md).
namespace code {
inline constexpr const char* badJson = "badJson";
inline constexpr const char* tooLarge = "tooLarge";
inline constexpr const char* unknownOp = "unknownOp";
inline constexpr const char* badField = "badField";
inline constexpr const char* notHello = "notHello";
inline constexpr const char* alreadyHello = "alreadyHello";
inline constexpr const char* badName = "badName";
inline constexpr const char* badRoomName = "badRoomName";
inline constexpr const char* tooManyProps = "tooManyProps";
inline constexpr const char* propTooLarge = "propTooLarge";
inline constexpr const char* badMaxPlayers = "badMaxPlayers";
inline constexpr const char* notInRoom = "notInRoom";
inline constexpr const char* inRoom = "inRoom";
inline constexpr const char* notMaster = "notMaster";
inline constexpr const char* noSuchActor = "noSuchActor";
inline constexpr const char* rateLimited = "rateLimited";
inline constexpr const char* helloTimeout = "helloTimeout";
inline constexpr const char* tooManyConnections = "tooManyConnections";
inline constexpr const char* tooManyFromAddress = "tooManyFromAddress";
// Join failures, carried by joinRandomFailed / createFailed / joinFailed.
inline constexpr const char* noMatch = "noMatch";
inline constexpr const char* exists = "exists";
inline constexpr const char* notFound = "notFound";
inline constexpr const char* full = "full";
inline constexpr const char* closed = "closed";
inline constexpr const char* tooManyRooms = "tooManyRooms";
inline constexpr const char* badTicket = "badTicket";                   // joinRoom after a redirect
inline constexpr const char* badToken = "badToken";                     // rejoinRoom
inline constexpr const char* replaced = "replaced"; // the seat went to a rejoining connection
inline constexpr const char* clusterUnavailable = "clusterUnavailable"; // Redis cannot be reached
} // namespace code

struct Problem {
    std::string code;
    std::string message;
};

// The value, or the problem that stopped it.
template <typename T>
class Result {
public:
    Result(T value) : mContent(std::move(value)) {}
    Result(Problem problem) : mContent(std::move(problem)) {}

    bool ok() const { return std::holds_alternative<T>(mContent); }
    explicit operator bool() const { return ok(); }

    T& value() {
        assert(ok());
        return std::get<T>(mContent);
    }
    const T& value() const {
        assert(ok());
        return std::get<T>(mContent);
    }
    const Problem& problem() const {
        assert(!ok());
        return std::get<Problem>(mContent);
    }

private:
    std::variant<T, Problem> mContent;
};

using Check = std::optional<Problem>; // empty: fine

} // namespace velmora::rooms
