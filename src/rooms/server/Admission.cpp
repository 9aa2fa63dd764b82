/*
 * Counts connections under one mutex. admit() tests the total limit, then the one for the address,
 * and raises both counters only when neither refuses. release() undoes one successful admit(), so
 * it needs the same address text and one call for each.
 */
#include "rooms/server/Admission.h"

#include <fmt/format.h>

namespace velmora::rooms {

Admission::Admission(const Limits& limits)
    : mMaxTotal(limits.maxConnections), mMaxPerAddress(limits.maxConnectionsPerAddress) {}

Check Admission::admit(const std::string& address) {
    std::lock_guard lock(mMutex);
    if (mMaxTotal != 0 && mTotal >= mMaxTotal) {
        return Problem{code::tooManyConnections,
                       fmt::format("the server holds its limit of {} connections", mMaxTotal)};
    }
    std::size_t& fromAddress = mByAddress[address];
    if (mMaxPerAddress != 0 && fromAddress >= mMaxPerAddress) {
        if (fromAddress == 0) {
            mByAddress.erase(address);
        }
        return Problem{code::tooManyFromAddress,
                       fmt::format("at most {} connections from one address", mMaxPerAddress)};
    }
    ++fromAddress;
    ++mTotal;
    return std::nullopt;
}

void Admission::release(const std::string& address) {
    std::lock_guard lock(mMutex);
    auto it = mByAddress.find(address);
    if (it == mByAddress.end()) {
        return;
    }
    --mTotal;
    // Dropping the entry at zero keeps the map from growing with addresses that have left.
    if (--it->second == 0) {
        mByAddress.erase(it);
    }
}

} // namespace velmora::rooms
