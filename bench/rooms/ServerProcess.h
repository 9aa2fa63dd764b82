// The server under load, started as a child process so its memory can be read from
// /proc on its own and its descriptors do not count against the load generator's.
#pragma once

#include "ChildProcess.h"
#include "rooms/protocol/Problem.h"

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace velmora::rooms::bench {

class ServerProcess {
public:
    // Starts `program --port 0 --threads N --quiet` (a node of the cluster on that
    // Redis when `cluster` is not empty) and reads the port it reports.
    Check start(const std::string& program, int threads, const std::string& cluster = {});
    std::uint16_t port() const { return mPort; }
    // Resident memory in bytes (VmRSS), 0 when unreadable.
    std::uint64_t residentBytes() const;
    // CPU time of all its threads so far, user and system, in seconds (from /proc).
    double cpuSeconds() const;
    // SIGTERM, then the exit status (-1 when it did not exit normally).
    int stop();

private:
    testing::ChildProcess mProcess;
    std::uint16_t mPort = 0;
};

} // namespace velmora::rooms::bench
