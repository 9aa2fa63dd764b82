// A TCP relay on a free loopback port in front of a server, owned by a test: clients
// connect to the proxy, and the test cuts their connections under them (both sockets
// closed at once, no WebSocket close frame, as when a phone loses its network) and can
// refuse new ones for a while, as a network that is still down.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::rooms::testing {

class LoopbackProxy {
public:
    explicit LoopbackProxy(std::uint16_t target);
    ~LoopbackProxy();

    std::uint16_t port() const { return mPort; }
    // Closes every relayed connection now; new ones are relayed again unless refused.
    void cut();
    // While refusing, a new connection is closed as soon as it is accepted.
    void setRefusing(bool refusing) { mRefusing = refusing; }
    // Connections accepted so far (refused ones included).
    int accepted() const { return mAccepted; }

private:
    struct Pair;
    void acceptNext();

    boost::asio::io_context mIo;
    boost::asio::ip::tcp::acceptor mAcceptor;
    std::uint16_t mTarget;
    std::uint16_t mPort = 0;
    std::atomic<bool> mRefusing{false};
    std::atomic<int> mAccepted{0};
    std::mutex mMutex;
    std::vector<std::weak_ptr<Pair>> mPairs;
    std::thread mThread;
};

} // namespace velmora::rooms::testing
