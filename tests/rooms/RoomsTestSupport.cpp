#include "RoomsTestSupport.h"

#include <boost/asio/connect.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace velmora::rooms::testing {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::asio::ip::tcp;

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

TestServer::TestServer(Limits limits, int threads)
    : mServer(testOptions(limits, threads, [log = mLog](std::string_view line) {
          std::lock_guard lock(log->mutex);
          log->lines.emplace_back(line);
      })) {
    auto problem = mServer.start();
    EXPECT_FALSE(problem) << (problem ? problem->message : "");
}

bool TestServer::logged(const std::string& text) const {
    std::lock_guard lock(mLog->mutex);
    return std::any_of(mLog->lines.begin(), mLog->lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
}

TestClient::TestClient(RoomClient::Clock clock) : mClient(std::move(clock)) {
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

RawClient::RawClient(std::uint16_t port, std::string path, int receiveBuffer) : mStream(mIo) {
    beast::error_code error;
    auto& socket = beast::get_lowest_layer(mStream).socket();
    socket.open(tcp::v4(), error);
    if (receiveBuffer > 0) {
        socket.set_option(boost::asio::socket_base::receive_buffer_size(receiveBuffer), error);
    }
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port}, error);
    if (error) {
        return;
    }
    mStream.handshake("127.0.0.1:" + std::to_string(port), path, error);
    mUpgraded = !error;
}

void RawClient::sendText(const std::string& text) {
    beast::error_code ignored;
    mStream.text(true);
    mStream.write(boost::asio::buffer(text), ignored);
}

void RawClient::sendBinary(const std::string& bytes) {
    beast::error_code ignored;
    mStream.binary(true);
    mStream.write(boost::asio::buffer(bytes), ignored);
}

void RawClient::sendPing() {
    beast::error_code ignored;
    mStream.ping({}, ignored);
}

std::optional<nlohmann::json> RawClient::read(std::chrono::milliseconds deadline) {
    if (mEnded) {
        return std::nullopt;
    }
    std::optional<nlohmann::json> frame;
    bool done = false;
    mBuffer.consume(mBuffer.size());
    mStream.async_read(mBuffer, [&](beast::error_code error, std::size_t) {
        done = true;
        if (error) {
            mEnded = true;
            return;
        }
        frame = nlohmann::json::parse(beast::buffers_to_string(mBuffer.data()), nullptr, false);
    });
    mIo.restart();
    mIo.run_for(deadline);
    if (!done) {
        // Give up on this read and the connection: a stream cannot be read again after
        // an abandoned read.
        beast::get_lowest_layer(mStream).close();
        mIo.restart();
        mIo.run();
        mEnded = true;
    }
    return frame;
}

std::optional<nlohmann::json> RawClient::readOp(const std::string& op,
                                                std::chrono::milliseconds deadline) {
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
    return mEnded && std::chrono::steady_clock::now() < end;
}

bool RawClient::hello(const std::string& nick, const std::string& version) {
    sendJson({{"op", "hello"}, {"app", "velmora"}, {"version", version}, {"nick", nick}});
    return readOp("welcome").has_value();
}

} // namespace velmora::rooms::testing
