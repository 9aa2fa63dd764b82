/*
 * Runs room servers inside the test process and drives them with two kinds of client. TestServer
 * starts its nodes in the constructor and gathers their log lines in one mutex-guarded list.
 * TestClient appends events to a list that next() walks with a cursor and all() rescans whole; its
 * waits go through waitUntil(), which polls the client between checks. RawClient owns an
 * io_context that runs only inside its reads, so the test gets frames one at a time, and a read
 * that runs out of time ends the connection for good.
 */
#include "RoomsTestSupport.h"

#include <boost/asio/connect.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace velmora::rooms::testing {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::asio::ip::tcp;

// Each round runs the step, then the condition, then the clock, so the condition is tested at
// least once even with a deadline of zero, and a late step that fulfils it still counts.
bool waitUntil(const std::function<bool()>& done, const std::function<void()>& step,
               std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (true) {
        if (step) {
            step();
        }
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(1ms); // pacing of the poll loop, not an assertion
    }
}

namespace {
ServerOptions testOptions(Limits limits, int threads, LogCallback log) {
    ServerOptions options;
    options.port = 0;
    options.threads = threads;
    options.limits = limits;
    options.log = std::move(log);
    return options;
}
} // namespace

int defaultNodeCount() {
    const char* nodes = std::getenv("VELMORA_ROOMS_TEST_NODES");
    // atoi gives 0 for text that is no number, and max lifts that and negatives to 1: "3" gives 3,
    // "abc" and "-2" give 1.
    return nodes ? std::max(1, std::atoi(nodes)) : 1;
}

TestServer::TestServer(Limits limits, int threads, int nodes) {
    // The callback holds its own shared_ptr to the lines, so they stay alive as long as a server
    // can still log. The lock is there because server threads may write while the test reads in
    // logged().
    ServerOptions options = testOptions(limits, threads, [log = mLog](std::string_view line) {
        std::lock_guard lock(log->mutex);
        log->lines.emplace_back(line);
    });
    // Redis has to be up before the first node starts, because the options given to each node
    // carry its URL. With one node mRedis stays null, so redis() is for clusters alone. mRedis is
    // declared before mNodes, so the nodes are destroyed first.
    if (nodes > 1) {
        mRedis = std::make_unique<RedisProcess>();
        auto problem = mRedis->start();
        EXPECT_FALSE(problem) << (problem ? problem->message : "");
        options.cluster.redisUrl = mRedis->url();
    }
    for (int i = 0; i < nodes; ++i) {
        mNodes.push_back(std::make_unique<RoomServer>(options));
        auto problem = mNodes.back()->start();
        EXPECT_FALSE(problem) << (problem ? problem->message : "");
    }
}

std::size_t TestServer::roomCount() const {
    std::size_t rooms = 0;
    for (const auto& node : mNodes) {
        rooms += node->roomCount();
    }
    return rooms;
}

std::uint16_t TestServer::port() const {
    // With three nodes, successive calls give nodes 0, 1, 2, 0. Each call moves the counter, so a
    // test that needs the same node twice keeps the number or uses port(index).
    return mNodes.at(mNextNode++ % mNodes.size())->port();
}

bool TestServer::logged(const std::string& text) const {
    std::lock_guard lock(mLog->mutex);
    return std::any_of(mLog->lines.begin(), mLog->lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
}

TestClient::TestClient(RoomClient::Clock clock) : mClient(std::move(clock)) {
    // The handler captures this, so a TestClient must stay at one address;
    // raceTwentyForFourSeats() keeps its crowd behind unique_ptr.
    mClient.setEventHandler([this](const RoomEvent& event) { mEvents.push_back(event); });
}

bool TestClient::connect(std::uint16_t port, const std::string& nick, const std::string& version,
                         const std::string& app) {
    ConnectOptions options;
    options.port = port;
    options.nick = nick;
    options.version = version;
    options.app = app;
    mClient.connect(options);
    return next(RoomEventKind::Connected).has_value();
}

std::optional<RoomEvent> TestClient::next(RoomEventKind kind, std::chrono::milliseconds deadline) {
    std::optional<RoomEvent> found;
    waitUntil(
        [&] {
            // Events passed over count as consumed: with Connected and Joined in the list and the
            // cursor at 0, next(Joined) returns index 1 and leaves the cursor at 2, so a later
            // next(Connected) waits for a new one. The cursor is an index, so the list may grow
            // during poll() but must not shrink.
            for (; mConsumed < mEvents.size(); ++mConsumed) {
                if (mEvents[mConsumed].kind == kind) {
                    found = mEvents[mConsumed++];
                    return true;
                }
            }
            return false;
        },
        [this] { mClient.poll(); }, deadline);
    return found;
}

std::vector<RoomEvent> TestClient::all(RoomEventKind kind) {
    mClient.poll();
    std::vector<RoomEvent> matching;
    for (const RoomEvent& event : mEvents) {
        if (event.kind == kind) {
            matching.push_back(event);
        }
    }
    return matching;
}

bool TestClient::waitFor(const std::function<bool()>& done) {
    return waitUntil(done, [this] { mClient.poll(); });
}

bool TestClient::create(CreateOptions options) {
    return mClient.createRoom(options) && next(RoomEventKind::Joined).has_value();
}

bool TestClient::join(const std::string& room) {
    return mClient.joinRoom(room) && next(RoomEventKind::Joined).has_value();
}

CreateOptions roomNamed(const std::string& name, int maxPlayers) {
    CreateOptions options;
    options.room = name;
    options.maxPlayers = maxPlayers;
    return options;
}

void raceTwentyForFourSeats(TestServer& server) {
    std::vector<std::unique_ptr<TestClient>> crowd;
    // All twenty are connected before the first request goes out, so the time spent connecting
    // does not spread the requests.
    for (int i = 0; i < 20; ++i) {
        crowd.push_back(std::make_unique<TestClient>());
        ASSERT_TRUE(crowd.back()->connect(server.port(), "c" + std::to_string(i)));
    }
    for (auto& client : crowd) {
        (*client)->joinOrCreate(roomNamed("race", 4));
    }
    int joined = 0;
    int created = 0;
    int full = 0;
    std::string codes; // every refusal's code, for the message of a failure
    for (auto& client : crowd) {
        ASSERT_TRUE(client->waitFor([&] {
            return !client->all(RoomEventKind::Joined).empty() ||
                   !client->all(RoomEventKind::JoinFailed).empty();
        }));
        auto seats = client->all(RoomEventKind::Joined);
        auto refusals = client->all(RoomEventKind::JoinFailed);
        joined += static_cast<int>(seats.size());
        created += static_cast<int>(std::count_if(seats.begin(), seats.end(),
                                                  [](const RoomEvent& e) { return e.created; }));
        full += static_cast<int>(std::count_if(refusals.begin(), refusals.end(),
                                               [](const RoomEvent& e) { return e.code == "full"; }));
        for (const RoomEvent& refusal : refusals) {
            codes += refusal.code + " ";
        }
        EXPECT_EQ(client->all(RoomEventKind::Connected).size(), 1u);
        EXPECT_TRUE(client->all(RoomEventKind::Disconnected).empty());
    }
    EXPECT_EQ(joined, 4) << codes;
    EXPECT_EQ(created, 1);
    EXPECT_EQ(full, 16) << codes;
    for (auto& client : crowd) {
        if (client->client().inRoom()) {
            // The first client seated may have joined a room of one, so each seated client polls
            // until the later arrivals show in its own picture of the room.
            ASSERT_TRUE(client->waitFor([&] { return (*client)->room().players.size() == 4; }));
            EXPECT_LE((*client)->room().players.size(), 4u);
        }
    }
}

RawClient::RawClient(std::uint16_t port, std::string path, int receiveBuffer)
    : mReceiveBuffer(receiveBuffer) {
    mUpgraded = open(port, path, receiveBuffer);
}

bool RawClient::open(std::uint16_t port, const std::string& path, int receiveBuffer) {
    mStream = std::make_unique<Stream>(mIo);
    beast::error_code error;
    auto& socket = beast::get_lowest_layer(*mStream).socket();
    socket.open(tcp::v4(), error);
    // The receive buffer has to be set before connect(), since TCP settles its window scaling
    // while connecting; hence the socket is opened by hand.
    if (receiveBuffer > 0) {
        socket.set_option(boost::asio::socket_base::receive_buffer_size(receiveBuffer), error);
    }
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port}, error);
    if (error) {
        return false;
    }
    mStream->handshake("127.0.0.1:" + std::to_string(port), path, error);
    return !error;
}

// {"op":"redirect","url":"ws://127.0.0.1:PORT/v1","room":...,"ticket":...}
bool RawClient::follow(const nlohmann::json& redirect) {
    std::string url = redirect.value("url", "");
    auto colon = url.rfind(':');
    auto slash = url.find('/', colon);
    if (colon == std::string::npos || slash == std::string::npos) {
        return false;
    }
    auto port = static_cast<std::uint16_t>(std::stoi(url.substr(colon + 1, slash - colon - 1)));
    beast::error_code ignored;
    mStream->close(websocket::close_code::normal, ignored);
    if (!open(port, url.substr(slash), mReceiveBuffer)) {
        return false;
    }
    sendJson({{"op", "hello"}, {"app", "velmora"}, {"version", mVersion}, {"nick", mNick}});
    if (!readOp("welcome")) {
        return false;
    }
    if (redirect.contains("token")) { // a rejoin: the same request, on the room's node
        sendJson({{"op", "rejoinRoom"}, {"room", redirect["room"]}, {"token", redirect["token"]}});
    } else {
        sendJson({{"op", "joinRoom"}, {"room", redirect["room"]}, {"ticket", redirect["ticket"]}});
    }
    return true;
}

void RawClient::sendText(const std::string& text) {
    beast::error_code ignored;
    // The stream keeps its text or binary mode between writes, so both senders set it every time.
    // Write errors are dropped; a dead connection shows at the next read.
    mStream->text(true);
    mStream->write(boost::asio::buffer(text), ignored);
}

void RawClient::sendBinary(const std::string& bytes) {
    beast::error_code ignored;
    mStream->binary(true);
    mStream->write(boost::asio::buffer(bytes), ignored);
}

void RawClient::sendPing() {
    beast::error_code ignored;
    mStream->ping({}, ignored);
}

// Hides a followed redirect: follow() repeats the request on the named node, and the recursive
// read returns what that node answers. If following fails, the client counts as ended and later
// reads return at once.
std::optional<nlohmann::json> RawClient::read(std::chrono::milliseconds deadline) {
    auto frame = readFrame(deadline);
    if (mFollowRedirects && frame && frame->is_object() && frame->value("op", "") == "redirect") {
        if (!follow(*frame)) {
            mEnded = true;
            return std::nullopt;
        }
        return read(deadline);
    }
    return frame;
}

std::optional<nlohmann::json> RawClient::readFrame(std::chrono::milliseconds deadline) {
    if (mEnded) {
        return std::nullopt;
    }
    std::optional<nlohmann::json> frame;
    bool done = false;
    // async_read appends, so the previous frame must be cleared or both would be parsed as one
    // text.
    mBuffer.consume(mBuffer.size());
    mStream->async_read(mBuffer, [&](beast::error_code error, std::size_t) {
        done = true;
        if (error) {
            mEnded = true;
            return;
        }
        frame = nlohmann::json::parse(beast::buffers_to_string(mBuffer.data()), nullptr, false);
    });
    // An io_context that ran out of work stays stopped until restart(). run_for() returns early
    // once the read has completed.
    mIo.restart();
    mIo.run_for(deadline);
    if (!done) {
        // Give up on this read and the connection: a stream cannot be read again after
        // an abandoned read.
        beast::get_lowest_layer(*mStream).close();
        // Closing the socket cancels the read, and its handler must run before this function
        // returns, because it writes to the locals done and frame.
        mIo.restart();
        mIo.run();
        mEnded = true;
    }
    return frame;
}

std::optional<nlohmann::json> RawClient::readOp(const std::string& op,
                                                std::chrono::milliseconds deadline) {
    // One end time covers all the reads: with 10 s given and another frame arriving after 3 s, the
    // next read gets 7 s. Frames with other ops are thrown away, so await ops in the order they
    // come.
    auto end = std::chrono::steady_clock::now() + deadline;
    while (auto frame = read(std::chrono::duration_cast<std::chrono::milliseconds>(
               end - std::chrono::steady_clock::now()))) {
        if (frame->is_object() && frame->value("op", "") == op) {
            return frame;
        }
    }
    return std::nullopt;
}

bool RawClient::waitClosed(std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (!mEnded && std::chrono::steady_clock::now() < end) {
        read(std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now()));
    }
    // A read that times out sets mEnded as well, so the flag alone does not show that the peer
    // closed; only an end seen before the deadline counts.
    return mEnded && std::chrono::steady_clock::now() < end;
}

bool RawClient::hello(const std::string& nick, const std::string& version) {
    mNick = nick;
    mVersion = version;
    sendJson({{"op", "hello"}, {"app", "velmora"}, {"version", version}, {"nick", nick}});
    return readOp("welcome").has_value();
}

} // namespace velmora::rooms::testing
