// How many connections the process's descriptor limit leaves room for. Each connection
// is one socket; the process also needs descriptors of its own (standard streams, the
// listener, each event loop's epoll and wake-up descriptors, Redis, the log), and a
// connection past the cap still takes one for the moment it is told tooManyConnections.
// A cap below the limit is what makes that polite refusal possible at all: past the
// limit, accept() itself fails and the client hears nothing.
#pragma once

#include <cstddef>

namespace velmora::rooms {

// The soft RLIMIT_NOFILE of this process.
std::size_t descriptorLimit();

// The connection cap that `descriptors` leave room for with `threads` event loops:
// three quarters of what the process does not need itself, the rest kept for refusals.
std::size_t connectionCapFor(std::size_t descriptors, int threads);

} // namespace velmora::rooms
