// The server's threads: one event loop per thread, each run by exactly that thread.
// A connection lives on one loop at a time (the one that accepted it, then its room's)
// and a room on the loop of its creator, so neither needs a strand: the loop's single
// thread already runs their handlers one at a time, and a handler posted from that
// thread to its own loop takes no lock.
#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace velmora::rooms {

class EventLoops {
public:
    using Executor = boost::asio::io_context::executor_type;

    explicit EventLoops(int count);
    ~EventLoops();
    EventLoops(const EventLoops&) = delete;
    EventLoops& operator=(const EventLoops&) = delete;

    std::size_t size() const { return mLoops.size(); }
    boost::asio::io_context& loop(std::size_t index) { return *mLoops[index]; }
    // The loops in turn, for spreading new connections; called from one thread.
    boost::asio::io_context& next();

    void run();  // one thread per loop
    void stop(); // stops every loop and joins its thread; safe to call twice

    // Destroys every handler still queued. A handler of one loop may hold a connection
    // of another, so all loops drop their handlers before the first loop is destroyed.
    void discardHandlers();

private:
    // An io_context that lets its owner drop the queued handlers before destruction.
    class Loop : public boost::asio::io_context {
    public:
        Loop() : boost::asio::io_context(1) {}
        void discardHandlers() { shutdown(); }
    };

    std::vector<std::unique_ptr<Loop>> mLoops;
    // A loop with no connection yet must not run out of work and end its thread.
    std::vector<boost::asio::executor_work_guard<Executor>> mKeepRunning;
    std::vector<std::thread> mThreads;
    std::size_t mNext = 0;
};

} // namespace velmora::rooms
