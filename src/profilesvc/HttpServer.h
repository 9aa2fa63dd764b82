// The services' HTTP front: a few threads, an event loop each, serve any number of
// connections (HttpSession), so a slow or idle client holds a little memory and a timer,
// never a thread. stop() takes no new connections, lets requests under way finish
// within a deadline, then closes whatever is left.
#pragma once

#include "engine/net/AcceptLoop.h"
#include "profilesvc/HttpSession.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velmora::profilesvc {

class HttpServer {
public:
    HttpServer(HttpLimits limits, HttpSession::Answerer answerer, int threads);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens (port 0: any free port); a message when it cannot.
    std::optional<std::string> listen(const std::string& address, int port);
    int port() const { return mPort; }

    void run();
    // Stops accepting, gives requests under way up to `drain` to finish, then closes the rest.
    void stop(std::chrono::milliseconds drain);

    std::size_t openConnections() const;

private:
    void admit(boost::asio::ip::tcp::socket socket); // on the first loop
    void forget(std::uint64_t id);

    // Sessions refer to the limits, the answerer and the register, so these come before
    // the loop, whose destruction destroys the sessions its handlers still hold.
    HttpLimits mLimits;
    HttpSession::Answerer mAnswerer;
    mutable std::mutex mMutex;
    std::condition_variable mAllClosed;
    std::map<std::uint64_t, std::weak_ptr<HttpSession>> mSessions;
    std::uint64_t mNextId = 1;
    bool mStopping = false;

    // One loop per thread, each run by that thread alone (as the room server's are): a
    // connection lives on one loop, so its handlers never contend with other threads.
    // The first loop also accepts.
    std::vector<std::unique_ptr<boost::asio::io_context>> mLoops;
    std::size_t mNextLoop = 0; // the next connection's loop; read and moved on the first loop
    std::shared_ptr<engine::net::AcceptLoop> mAccept;
    int mPort = 0;
    std::vector<std::thread> mThreads;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> mKeepRunning;
};

} // namespace velmora::profilesvc
