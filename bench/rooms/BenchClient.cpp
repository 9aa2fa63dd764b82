#include "BenchClient.h"

#include "rooms/protocol/FrameWriter.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <nlohmann/json.hpp>

namespace velmora::rooms::bench {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::asio::ip::tcp;
using nlohmann::json;

// Senders and receivers live in one process, so their readings of this clock can be subtracted,
// and a steady clock does not jump back between the two.
std::int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

BenchClient::BenchClient(boost::asio::io_context& io, BenchStats& stats, std::uint16_t port,
                         std::string room, int roomSize, std::function<void()> settled)
    : mStream(boost::asio::make_strand(io)), mTimer(mStream.get_executor()), mStats(stats),
      mPort(port), mRoom(std::move(room)), mRoomSize(roomSize), mSettled(std::move(settled)) {}

void BenchClient::start() {
    boost::asio::post(mStream.get_executor(), [self = shared_from_this()] {
        self->mStarted = std::chrono::steady_clock::now();
        tcp::endpoint server(boost::asio::ip::make_address("127.0.0.1"), self->mPort);
        // This limit of 30 s covers the TCP connect alone; it is lifted below because the
        // WebSocket stream then applies its own timeouts, and the two must not run together.
        beast::get_lowest_layer(self->mStream).expires_after(std::chrono::seconds(30));
        beast::get_lowest_layer(self->mStream).async_connect(server, [self](beast::error_code error) {
            if (error) {
                self->fail(false);
                return;
            }
            beast::get_lowest_layer(self->mStream).expires_never();
            beast::error_code ignored;
            // Without this, small frames could be held back to be merged, and that wait would show
            // up as delivery latency.
            beast::get_lowest_layer(self->mStream).socket().set_option(tcp::no_delay(true),
                                                                        ignored);
            self->mStream.set_option(
                websocket::stream_base::timeout::suggested(beast::role_type::client));
            self->mStream.async_handshake(
                "127.0.0.1:" + std::to_string(self->mPort), "/v1",
                [self](beast::error_code handshakeError) {
                    if (handshakeError) {
                        self->fail(false);
                        return;
                    }
                    self->send(json{{"op", "hello"}, {"app", "velmora-bench"},
                                    {"version", "v6.0"}, {"nick", "bench"}}
                                   .dump());
                    self->send(json{{"op", "joinOrCreate"},
                                    {"room", self->mRoom},
                                    {"maxPlayers", self->mRoomSize},
                                    {"props", {{"RUMMY", 4}}},
                                    {"lobbyProps", {"RUMMY"}}}
                                   .dump());
                    self->mStream.async_read(self->mBuffer, [self](beast::error_code readError,
                                                                   std::size_t) {
                        self->onRead(readError);
                    });
                });
        });
    });
}

void BenchClient::onRead(beast::error_code error) {
    if (error) {
        fail(mJoined);
        return;
    }
    handle(beast::buffers_to_string(mBuffer.data()));
    // async_read appends to the buffer, so the handled message must go first or the next one would
    // be parsed together with it.
    mBuffer.consume(mBuffer.size());
    mStream.async_read(mBuffer, [self = shared_from_this()](beast::error_code readError,
                                                            std::size_t) {
        self->onRead(readError);
    });
}

void BenchClient::handle(const std::string& text) {
    json frame = json::parse(text, nullptr, false);
    if (!frame.is_object()) {
        return;
    }
    const std::string op = frame.value("op", "");
    if (op == "rpc") {
        std::int64_t sentAt = frame["args"][0].get<std::int64_t>();
        if (mStats.inWindow(sentAt)) {
            std::int64_t now = nowNanoseconds();
            mStats.latency.add((now - sentAt) / 1000);
            mStats.countInSlice(sentAt);
            mStats.delivered.fetch_add(1, std::memory_order_relaxed);
            if (now >= mStats.windowEnd.load(std::memory_order_relaxed)) {
                mStats.late.fetch_add(1, std::memory_order_relaxed);
            }
        }
    } else if (op == "masterChanged") {
        mMaster = frame.value("actor", 0LL);
    } else if (op == "playerJoined") {
        ++mMembers;
    } else if (op == "playerLeft") {
        --mMembers;
    } else if (op == "joined") {
        mActor = frame.value("actor", 0LL);
        mMaster = frame.value("master", 0LL);
        mMembers = frame.contains("players") ? static_cast<int>(frame["players"].size()) : 1;
        mJoined = true;
        mStats.joined.fetch_add(1);
        mStats.joinLatency.add(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now() - mStarted)
                                   .count());
        settle();
    } else if (op == "joinFailed" || op == "redirect") {
        mStats.failed.fetch_add(1); // the bench places every room on the node it asks
        settle();
    }
}

void BenchClient::send(std::string frame) {
    mQueue.push_back(std::move(frame));
    writeNext();
}

void BenchClient::writeNext() {
    // Beast allows one write at a time on a stream, so frames wait in the queue and each completed
    // write starts the next.
    if (mWriting || mQueue.empty() || mStopped) {
        return;
    }
    mWriting = true;
    writeFirstFrame(mStream, mQueue, [self = shared_from_this()](beast::error_code error) {
        self->mWriting = false;
        if (!error) { // a failure is reported by the read side
            self->writeNext();
        }
    });
}

void BenchClient::startCalls(std::chrono::milliseconds period, std::chrono::milliseconds offset,
                             bool masterFirst) {
    boost::asio::post(mStream.get_executor(), [self = shared_from_this(), period, offset,
                                               masterFirst] {
        if (!self->mJoined || self->mStopped) {
            return;
        }
        self->mPeriod = period;
        self->mToMaster = masterFirst;
        self->mTimer.expires_after(offset);
        self->mTimer.async_wait([self](beast::error_code error) {
            if (!error) {
                self->tick();
            }
        });
    });
}

void BenchClient::tick() {
    if (mStopped) {
        return;
    }
    bool toMaster = std::exchange(mToMaster, !mToMaster);
    std::int64_t now = nowNanoseconds();
    bool counted = mStats.inWindow(now);
    if (toMaster && mMaster == mActor) {
        // The client library handles a master's call to the master inside the send.
        if (counted) {
            mStats.local.fetch_add(1, std::memory_order_relaxed);
        }
    } else {
        json call = {{"op", "rpc"},
                     {"target", toMaster ? "master" : "others"},
                     {"name", toMaster ? "cardAddedAck" : "onNewCardTaken"},
                     {"args", {now}}};
        send(call.dump());
        if (counted) {
            mStats.sent.fetch_add(1, std::memory_order_relaxed);
            // The members there are, not the room's size: a seat whose join failed is
            // counted among the failed joins, not as deliveries missing.
            mStats.expected.fetch_add(toMaster ? 1 : mMembers - 1, std::memory_order_relaxed);
            if (mMembers < mRoomSize) {
                mStats.shortRoomCalls.fetch_add(1, std::memory_order_relaxed);
            }
        }
    }
    mTimer.expires_at(mTimer.expiry() + mPeriod);
    mTimer.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error) {
            self->tick();
        }
    });
}

void BenchClient::stop() {
    boost::asio::post(mStream.get_executor(), [self = shared_from_this()] {
        // Closing makes the pending read fail; with this flag set, fail() returns early and the
        // client is not counted as lost.
        self->mStopped = true;
        self->mTimer.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(self->mStream).socket().shutdown(tcp::socket::shutdown_both,
                                                                 ignored);
        beast::get_lowest_layer(self->mStream).close();
    });
}

void BenchClient::settle() {
    if (mSettled) {
        // The callback is emptied before it runs, so it fires at most once, however many paths end
        // here.
        std::exchange(mSettled, nullptr)();
    }
}

void BenchClient::fail(bool afterJoin) {
    if (mStopped) {
        return;
    }
    mStopped = true;
    mTimer.cancel();
    (afterJoin ? mStats.lost : mStats.failed).fetch_add(1);
    settle();
}

} // namespace velmora::rooms::bench
