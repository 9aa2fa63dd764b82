// Connections that hold a server's attention without ever finishing a request: each one
// sends the next byte of a request head every few seconds, as a slow or hostile client
// does. They run on their own thread while the load generator measures normal clients.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace velmora::profilesvc::bench {

struct SlowClientSettings {
    int mPort = 0;
    int mConnections = 1000;
    double mSecondsPerByte = 3.0;
};

class SlowClients {
public:
    explicit SlowClients(SlowClientSettings settings);
    ~SlowClients(); // closes every connection

    // Connections open now, and how many times the server closed one (each is reopened).
    int open() const { return mOpen.load(); }
    std::uint64_t closedByServer() const { return mClosed.load(); }

private:
    void run();

    SlowClientSettings mSettings;
    std::atomic<bool> mStop{false};
    std::atomic<int> mOpen{0};
    std::atomic<std::uint64_t> mClosed{0};
    std::thread mThread;
};

} // namespace velmora::profilesvc::bench
