// One simulated player for the load generator: a bare asynchronous WebSocket client on
// the generator's shared threads (a RoomClient has a thread of its own, too heavy for
// ten thousand). It joins its room and then sends a call every period, alternating
// "others" and "master" (the caller says which comes first), stamped with the send time
// so receivers measure latency.
#pragma once

#include "LatencyHistogram.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <climits>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace velmora::rooms::bench {

// The measuring window is defined by send time: every call sent inside it is counted
// when it arrives, however late, and one that never arrives is missing.
struct BenchStats {
    LatencyHistogram latency;     // µs from send to receipt
    LatencyHistogram joinLatency; // µs from connect to joined
    std::atomic<std::uint64_t> joined{0};
    std::atomic<std::uint64_t> failed{0};
    std::atomic<std::uint64_t> lost{0};
    std::atomic<std::uint64_t> sent{0};     // inside the window
    std::atomic<std::uint64_t> expected{0}; // deliveries those calls should make
    std::atomic<std::uint64_t> shortRoomCalls{0}; // sent from a room with seats empty
    std::atomic<std::uint64_t> local{0};    // calls to the master made by the master itself
    std::atomic<std::uint64_t> delivered{0};
    std::atomic<std::uint64_t> late{0};     // delivered after the window had closed
    std::atomic<std::int64_t> windowStart{INT64_MAX}; // steady clock, ns
    std::atomic<std::int64_t> windowEnd{INT64_MAX};

    // Deliveries counted by the 100 ms slice of the window their call was sent in, to
    // show whether the load was even over time or came in waves.
    static constexpr std::int64_t kSliceNanoseconds = 100'000'000;
    std::size_t slices;
    std::unique_ptr<std::atomic<std::uint64_t>[]> perSlice;

    explicit BenchStats(double windowSeconds)
        : slices(static_cast<std::size_t>(windowSeconds * 1e9 / kSliceNanoseconds) + 1),
          perSlice(new std::atomic<std::uint64_t>[slices]()) {}

    bool inWindow(std::int64_t nanoseconds) const {
        return nanoseconds >= windowStart.load(std::memory_order_relaxed) &&
               nanoseconds < windowEnd.load(std::memory_order_relaxed);
    }
    void countInSlice(std::int64_t sentAt) {
        auto slice = static_cast<std::size_t>(
            (sentAt - windowStart.load(std::memory_order_relaxed)) / kSliceNanoseconds);
        if (slice < slices) {
            perSlice[slice].fetch_add(1, std::memory_order_relaxed);
        }
    }
};

std::int64_t nowNanoseconds();

class BenchClient : public std::enable_shared_from_this<BenchClient> {
public:
    BenchClient(boost::asio::io_context& io, BenchStats& stats, std::uint16_t port,
                std::string room, int roomSize, std::function<void()> settled);

    void start();
    // The first call goes to the master when `masterFirst`, to the others otherwise.
    void startCalls(std::chrono::milliseconds period, std::chrono::milliseconds offset,
                    bool masterFirst);
    void stop();

private:
    void onRead(boost::beast::error_code error);
    void handle(const std::string& text);
    void send(std::string frame);
    void writeNext();
    void tick();
    void settle();
    void fail(bool afterJoin);

    boost::beast::websocket::stream<boost::beast::tcp_stream> mStream;
    boost::asio::steady_timer mTimer;
    BenchStats& mStats;
    std::uint16_t mPort;
    std::string mRoom;
    int mRoomSize;
    std::function<void()> mSettled;
    boost::beast::flat_buffer mBuffer;
    std::deque<std::string> mQueue;
    std::chrono::steady_clock::time_point mStarted;
    std::chrono::milliseconds mPeriod{500};
    long long mActor = 0;
    long long mMaster = 0;
    int mMembers = 0; // in the room, this client included
    bool mWriting = false;
    bool mJoined = false;
    bool mStopped = false;
    bool mToMaster = false;
};

} // namespace velmora::rooms::bench
