// A program started as a child process for a test or the load generator: a room server
// node (so it can be killed outright) or the cluster's redis-server. It is stopped with
// SIGTERM when the object goes, unless it was stopped or killed before.
#pragma once

#include "rooms/protocol/Problem.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::rooms::testing {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` with `arguments`; when `firstLine` is given, waits for the first
    // line the program prints on standard output and stores it there.
    Check start(const std::string& program, const std::vector<std::string>& arguments,
                std::string* firstLine = nullptr);
    pid_t pid() const { return mPid; }
    // Sends `signal` and waits for the exit; the exit status (-1 when killed).
    int stop(int signal);

private:
    pid_t mPid = -1;
};

// A free TCP port on 127.0.0.1 (bound once to learn the number, then closed).
std::uint16_t freeLoopbackPort();

// redis-server on a free loopback port, without persistence, for one test or bench run.
class RedisProcess {
public:
    // A problem when redis-server is missing or does not answer within a few seconds.
    Check start();
    // Killed and started again, empty, on the same port.
    Check restart();
    pid_t pid() const { return mProcess.pid(); }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(mPort); }
    std::uint16_t port() const { return mPort; }

private:
    ChildProcess mProcess;
    std::uint16_t mPort = 0;
};

} // namespace velmora::rooms::testing
