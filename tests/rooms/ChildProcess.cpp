/*
 * Starts and stops the external programs that tests need, and brings up a local Redis server on
 * top of that. A start forks and executes the program, and can hand back its first line of output;
 * a stop signals the child and waits for it to end. RedisProcess keeps one port across restarts
 * and counts as started only once a PING is answered. An empty Check means success, a Problem says
 * what failed.
 */
#include "ChildProcess.h"

#include "rooms/server/cluster/RedisConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

namespace velmora::rooms::testing {

ChildProcess::~ChildProcess() {
    stop(SIGTERM);
}

Check ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                          std::string* firstLine) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return Problem{"pipe", std::strerror(errno)};
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // execvp needs the closing null. The pointers borrow from program and arguments, which stay
    // alive through the fork.
    argv.push_back(nullptr);
    mPid = fork();
    if (mPid < 0) {
        return Problem{"fork", std::strerror(errno)};
    }
    if (mPid == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(firstLine ? pipeEnds[1] : quiet, STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execvp(program.c_str(), argv.data());
        std::perror(program.c_str());
        // _exit skips the exit handlers and buffered output that the child copied from the test
        // process.
        _exit(127);
    }
    // While the parent held this end open, fgets would never see the end of the output of a child
    // that died silently.
    close(pipeEnds[1]);
    if (!firstLine) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    FILE* output = fdopen(pipeEnds[0], "r");
    char line[512] = {};
    bool read = output && std::fgets(line, sizeof line, output);
    if (output) {
        std::fclose(output);
    }
    if (!read) {
        stop(SIGKILL);
        return Problem{"noOutput", program + " printed nothing"};
    }
    *firstLine = line;
    return std::nullopt;
}

// Returns the exit code, or -1 if there is no child or a signal ended it. Clearing mPid after the
// wait keeps a second stop, or the destructor, from signalling a process number that may have been
// reused.
int ChildProcess::stop(int signal) {
    if (mPid <= 0) {
        return -1;
    }
    kill(mPid, signal);
    int status = 0;
    waitpid(mPid, &status, 0);
    mPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The port is left at zero, so the system picks a free one and getsockname reads it back.
std::uint16_t freeLoopbackPort() {
    int socketId = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socketId, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(socketId, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socketId);
    return ntohs(address.sin_port);
}

Check RedisProcess::restart() {
    // The wait inside stop matters: the old server must be gone before the new one binds the same
    // port.
    mProcess.stop(SIGKILL);
    return start();
}

Check RedisProcess::start() {
    if (mPort == 0) {
        mPort = freeLoopbackPort();
    }
    if (auto problem = mProcess.start("redis-server",
                                      {"--port", std::to_string(mPort), "--bind", "127.0.0.1",
                                       "--save", "", "--appendonly", "no", "--loglevel",
                                       "warning", "--enable-debug-command", "local"})) {
        return problem;
    }
    RedisConnection probe({"127.0.0.1", mPort}, std::chrono::milliseconds(200));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto pong = probe.command({"PING"})) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // start-up, not a test
    }
    return Problem{"redisSilent", "redis-server did not answer on port " + std::to_string(mPort)};
}

} // namespace velmora::rooms::testing
