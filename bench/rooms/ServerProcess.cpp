/*
 * Runs the server as a child process and measures it from outside. start() must succeed first: it
 * yields the port, and the process whose id the two /proc readers use. Those readers open their
 * file afresh on each call and give 0 when the value is not found, so a reading of 0 may mean that
 * the process is gone.
 */
#include "ServerProcess.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::rooms::bench {

Check ServerProcess::start(const std::string& program, int threads, const std::string& cluster) {
    std::vector<std::string> arguments = {"--port", "0", "--threads", std::to_string(threads),
                                          "--max-connections-per-address", "0",
                                          "--max-connections", "0", "--quiet"};
    if (!cluster.empty()) {
        arguments.insert(arguments.end(), {"--cluster", cluster});
    }
    std::string line;
    if (auto problem = mProcess.start(program, arguments, &line)) {
        return problem;
    }
    // "listening on 127.0.0.1:PORT"
    auto colon = line.rfind(':');
    // Without a port nobody can connect, so the child is killed rather than left running.
    if (colon == std::string::npos) {
        mProcess.stop(SIGKILL);
        return Problem{"noPort", "the server did not report its port"};
    }
    mPort = static_cast<std::uint16_t>(std::atoi(line.c_str() + colon + 1));
    return std::nullopt;
}

std::uint64_t ServerProcess::residentBytes() const {
    std::ifstream status("/proc/" + std::to_string(mProcess.pid()) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            std::uint64_t kilobytes = 0;
            fields >> kilobytes;
            // VmRSS is given in units of 1,024 bytes: 2048 kB becomes 2,097,152.
            return kilobytes * 1024;
        }
    }
    return 0;
}

double ServerProcess::cpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(mProcess.pid()) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields counted from 3 follow its ')'.
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    // Skipping the ')' and the space puts field 3, the process state, first; fields 14 and 15 are
    // then user and system time.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long userTicks = 0;
    unsigned long long systemTicks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) {
            userTicks = std::stoull(field);
        } else if (index == 15) {
            systemTicks = std::stoull(field);
        }
    }
    // Ticks become seconds here: at 100 ticks per second, 250 ticks are 2.5 s.
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int ServerProcess::stop() {
    return mProcess.stop(SIGTERM);
}

} // namespace velmora::rooms::bench
