#include "SlowClients.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <vector>

namespace velmora::profilesvc::bench {

namespace {

// A head that never ends: after the request line, one header whose value keeps growing.
constexpr std::string_view HEAD_START = "GET /webserver/Rummy_Server.php?command=getRandomPlayers&id=1 HTTP/1.1\r\nHost: x\r\nX-Wait: ";

// A non-blocking connect, so a server that has stopped accepting does not hold this thread.
int connectLoopback(int port) {
    const int socketId = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(socketId, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    return socketId;
}

struct SlowConnection {
    int mSocket = -1;
    std::size_t mSent = 0; // bytes of the head sent so far
};

} // namespace

SlowClients::SlowClients(SlowClientSettings settings) : mSettings(settings), mThread([this] { run(); }) {}

SlowClients::~SlowClients() {
    mStop = true;
    mThread.join();
}

void SlowClients::run() {
    using Clock = std::chrono::steady_clock;
    std::vector<SlowConnection> connections(static_cast<std::size_t>(mSettings.mConnections));
    for (SlowConnection& connection : connections) {
        connection.mSocket = connectLoopback(mSettings.mPort);
    }
    mOpen = mSettings.mConnections;
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(mSettings.mSecondsPerByte));
    auto next = Clock::now();
    char drained[4096];
    while (!mStop) {
        if (Clock::now() < next) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        next += step;
        for (SlowConnection& connection : connections) {
            // An answer or a close from the server: this connection is done, open another.
            const ssize_t got = ::recv(connection.mSocket, drained, sizeof drained, MSG_DONTWAIT);
            const bool closed = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN);
            if (closed || got > 0) {
                ++mClosed;
                ::close(connection.mSocket);
                connection = {connectLoopback(mSettings.mPort), 0};
                continue;
            }
            const char byte = connection.mSent < HEAD_START.size() ? HEAD_START[connection.mSent] : 'a';
            if (::send(connection.mSocket, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) {
                ++connection.mSent;
            }
        }
    }
    for (SlowConnection& connection : connections) {
        ::close(connection.mSocket);
    }
    mOpen = 0;
}

} // namespace velmora::profilesvc::bench
