// Counts the open connections, in total and per IP address, so a crowd from one place
// (or from everywhere) cannot take every descriptor. A connection holds a slot from the
// upgrade until it ends; a refused one never gets a slot.
#pragma once

#include "rooms/protocol/Limits.h"
#include "rooms/protocol/Problem.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velmora::rooms {

class Admission {
public:
    explicit Admission(const Limits& limits);

    // A problem (tooManyConnections, tooManyFromAddress) when the connection from
    // `address` would go past a limit; otherwise it is counted until release().
    Check admit(const std::string& address);
    void release(const std::string& address);

private:
    const std::size_t mMaxTotal;
    const std::size_t mMaxPerAddress;
    std::mutex mMutex;
    std::size_t mTotal = 0;
    std::unordered_map<std::string, std::size_t> mByAddress;
};

} // namespace velmora::rooms
