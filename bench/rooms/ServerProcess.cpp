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

ServerProcess::~ServerProcess() {
    stop();
}

Check ServerProcess::start(const std::string& program, int threads) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return Problem{"pipe", std::strerror(errno)};
    }
    std::string threadText = std::to_string(threads);
    mPid = fork();
    if (mPid < 0) {
        return Problem{"fork", std::strerror(errno)};
    }
    if (mPid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl(program.c_str(), program.c_str(), "--port", "0", "--threads", threadText.c_str(),
              "--max-connections-per-address", "0", "--max-connections", "0", "--quiet", static_cast<char*>(nullptr));
        std::perror("exec velmora-rooms");
        _exit(127);
    }
    close(pipeEnds[1]);
    FILE* output = fdopen(pipeEnds[0], "r");
    char line[256] = {};
    bool read = output && std::fgets(line, sizeof line, output);
    if (output) {
        std::fclose(output);
    }
    // "listening on 127.0.0.1:PORT"
    const char* colon = read ? std::strrchr(line, ':') : nullptr;
    if (!colon) {
        stop();
        return Problem{"noPort", "the server did not report its port"};
    }
    mPort = static_cast<std::uint16_t>(std::atoi(colon + 1));
    return std::nullopt;
}

std::uint64_t ServerProcess::residentBytes() const {
    std::ifstream status("/proc/" + std::to_string(mPid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            std::uint64_t kilobytes = 0;
            fields >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

double ServerProcess::cpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(mPid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields counted from 3 follow its ')'.
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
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
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int ServerProcess::stop() {
    if (mPid <= 0) {
        return -1;
    }
    kill(mPid, SIGTERM);
    int status = 0;
    waitpid(mPid, &status, 0);
    mPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace velmora::rooms::bench
