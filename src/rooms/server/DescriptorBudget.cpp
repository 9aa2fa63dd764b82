#include "rooms/server/DescriptorBudget.h"

#include <sys/resource.h>

#include <algorithm>

namespace velmora::rooms {

namespace {
// Standard streams, the listener, Redis (claims and heartbeat), the log, and spare.
constexpr std::size_t kProcessDescriptors = 16;
// An event loop's epoll, its wake-up descriptor and its timer descriptor.
constexpr std::size_t kDescriptorsPerLoop = 3;
} // namespace

std::size_t descriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 1u << 20;
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

std::size_t connectionCapFor(std::size_t descriptors, int threads) {
    std::size_t own = kProcessDescriptors + kDescriptorsPerLoop * static_cast<std::size_t>(
                                                                      std::max(1, threads));
    if (descriptors <= own + 4) {
        return 1; // hardly any room: one connection, and refusals for the rest
    }
    return (descriptors - own) * 3 / 4;
}

} // namespace velmora::rooms
