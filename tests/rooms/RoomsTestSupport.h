// Helpers for the room service tests: an in-process server on a free loopback port,
// library clients that record their events, and a raw WebSocket client for sending
// what the library never would. Waiting is always on a condition with a deadline.
#pragma once

#include "ChildProcess.h"
#include "rooms/client/RoomClient.h"
#include "rooms/server/RoomServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velmora::rooms::testing {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kDeadline = 10s;

// Polls `step` until `done` holds or the deadline passes; true when it held.
bool waitUntil(const std::function<bool()>& done, const std::function<void()>& step = {},
               std::chrono::milliseconds deadline = kDeadline);

// The number of nodes a TestServer runs when a test does not say: 1, or the value of
// VELMORA_ROOMS_TEST_NODES, which runs the whole suite against a cluster.
int defaultNodeCount();

// One server on a free loopback port, or a cluster of nodes that share a redis-server
// of its own; then port() hands out the nodes' ports in turn, so the clients of one
// test are spread over the nodes.
class TestServer {
public:
    explicit TestServer(Limits limits = {}, int threads = 2, int nodes = defaultNodeCount());
    std::uint16_t port() const;
    std::uint16_t port(std::size_t node) const { return mNodes.at(node)->port(); }
    RoomServer& server() { return *mNodes.front(); }
    RoomServer& node(std::size_t index) { return *mNodes.at(index); }
    std::size_t nodeCount() const { return mNodes.size(); }
    std::string redisUrl() const { return mRedis ? mRedis->url() : std::string(); }
    RedisProcess& redis() { return *mRedis; } // a cluster's, for tests that upset it
    std::size_t roomCount() const; // on all nodes
    // True when the server has logged a line containing `text`.
    bool logged(const std::string& text) const;

private:
    struct LogLines {
        mutable std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<LogLines> mLog = std::make_shared<LogLines>();
    std::unique_ptr<RedisProcess> mRedis;
    std::vector<std::unique_ptr<RoomServer>> mNodes;
    mutable std::size_t mNextNode = 0;
};

// A library client that keeps every event it was handed.
class TestClient {
public:
    explicit TestClient(RoomClient::Clock clock = {});

    RoomClient& client() { return mClient; }
    RoomClient* operator->() { return &mClient; }
    std::vector<RoomEvent>& events() { return mEvents; }

    // Connects and waits for the welcome; false on failure.
    bool connect(std::uint16_t port, const std::string& nick, const std::string& version = "v6.0",
                 const std::string& app = "velmora");
    // Polls until an event of that kind arrives after those already consumed; returns it
    // and consumes everything up to it.
    std::optional<RoomEvent> next(RoomEventKind kind, std::chrono::milliseconds deadline = kDeadline);
    // Events of that kind received so far (polling once first).
    std::vector<RoomEvent> all(RoomEventKind kind);
    bool waitFor(const std::function<bool()>& done);

    // Creates a room with the given options and waits for joined.
    bool create(CreateOptions options);
    bool join(const std::string& room);

private:
    RoomClient mClient;
    std::vector<RoomEvent> mEvents;
    std::size_t mConsumed = 0;
};

CreateOptions roomNamed(const std::string& name, int maxPlayers = 4);

// Twenty clients (taking the server's ports in turn) send joinOrCreate for one room of
// four at once: exactly four get a seat, one of them made the room, sixteen hear
// "full", and none of them saw more than one Connected or any Disconnected (a
// cluster's redirect is not news to the game).
void raceTwentyForFourSeats(TestServer& server);

// A bare WebSocket client driven synchronously with deadlines. Like the library, it
// follows a cluster's redirect by itself (to the node named, with hello and the ticket).
class RawClient {
public:
    explicit RawClient(std::uint16_t port, std::string path = "/v1", int receiveBuffer = 0);
    bool upgraded() const { return mUpgraded; }
    void sendText(const std::string& text);
    void sendBinary(const std::string& bytes);
    void sendPing(); // a WebSocket ping control frame
    void sendJson(const nlohmann::json& frame) { sendText(frame.dump()); }
    // The next frame as JSON; nullopt when the connection ended or the deadline passed.
    std::optional<nlohmann::json> read(std::chrono::milliseconds deadline = kDeadline);
    // Reads until a frame with that op arrives.
    std::optional<nlohmann::json> readOp(const std::string& op,
                                         std::chrono::milliseconds deadline = kDeadline);
    // Reads until the connection ends; true when it did before the deadline.
    bool waitClosed(std::chrono::milliseconds deadline = kDeadline);
    boost::beast::websocket::close_reason closeReason() const { return mStream->reason(); }
    // Off: a redirect is handed out like any other frame, for a client that stays.
    void setFollowRedirects(bool follow) { mFollowRedirects = follow; }
    // Says hello; true when the welcome came.
    bool hello(const std::string& nick = "raw", const std::string& version = "v6.0");

private:
    using Stream = boost::beast::websocket::stream<boost::beast::tcp_stream>;
    bool open(std::uint16_t port, const std::string& path, int receiveBuffer);
    std::optional<nlohmann::json> readFrame(std::chrono::milliseconds deadline);
    bool follow(const nlohmann::json& redirect);

    boost::asio::io_context mIo;
    std::unique_ptr<Stream> mStream;
    int mReceiveBuffer = 0;
    std::string mNick = "raw";
    std::string mVersion = "v6.0";
    boost::beast::flat_buffer mBuffer;
    bool mUpgraded = false;
    bool mEnded = false;
    bool mFollowRedirects = true;
};

} // namespace velmora::rooms::testing
