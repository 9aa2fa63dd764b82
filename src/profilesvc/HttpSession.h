// One HTTP/1.1 connection of the services: reads a request at a time within its deadlines
// and caps, refuses what HTTP/1.1 forbids, has the router answer it and writes the answer;
// pipelined requests wait in the read buffer and are answered in the order they came.
// The connection lives on one single-threaded event loop; the server tells it to stop by
// posting there, from any thread.
#pragma once

#include "profilesvc/HttpMessages.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velmora::profilesvc {

struct HttpLimits {
    std::chrono::milliseconds mHeadDeadline{10'000};  // from the first byte of a request to its end
    std::chrono::milliseconds mIdleDeadline{30'000};  // keep-alive wait for the next request
    std::chrono::milliseconds mWriteDeadline{10'000}; // for the answer to leave
    std::size_t mMaxHeaderCount = 100;
    std::size_t mMaxHeadBytes = 16 * 1024; // request line and headers
    std::size_t mMaxBodyBytes = 64 * 1024;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    using Socket = boost::asio::ip::tcp::socket;
    using Answerer = std::function<HttpAnswer(HttpRequest& request)>;
    // Called once, when the connection is gone.
    using Closed = std::function<void(std::uint64_t id)>;

    HttpSession(Socket socket, std::uint64_t id, const HttpLimits& limits, const Answerer& answerer, Closed closed);
    ~HttpSession();

    void start();
    // The server is stopping: an idle connection closes now, one in a request closes
    // after its answer. Safe from any thread.
    void stopWhenIdle();
    // Closes at once, whatever it was doing. Safe from any thread.
    void closeNow();

private:
    void waitForRequest();
    bool requestArriving();
    void readHead();
    void readBody();
    void answer();
    void write(HttpAnswer answer, bool keepAlive, bool head);
    // Refuses the request with `status` and closes (its framing can no longer be trusted).
    void refuse(int status, std::string_view message);
    void closeAfterDraining();
    void drain();
    void close();

    // Nothing when the head is acceptable; otherwise the status and message to refuse it with.
    std::optional<std::pair<int, std::string_view>> checkHead() const;

    boost::beast::tcp_stream mStream;
    std::uint64_t mId;
    const HttpLimits& mLimits;
    const Answerer& mAnswerer;
    Closed mClosed;
    std::string mClientAddress;
    boost::beast::flat_buffer mBuffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> mParser;
    std::optional<boost::beast::http::response<boost::beast::http::string_body>> mResponse;
    std::array<char, 4096> mDrain{};
    std::size_t mDrained = 0;
    bool mWaiting = false;  // between requests, no byte of the next one yet
    bool mStopping = false;
    bool mClosedAlready = false;
};

} // namespace velmora::profilesvc
