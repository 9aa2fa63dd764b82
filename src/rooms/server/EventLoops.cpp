/*
 * Runs a fixed set of io_contexts with one thread apiece. The destructor joins the threads through
 * stop() before it drops queued handlers, so nothing runs while they are destroyed.
 */
#include "rooms/server/EventLoops.h"

#include <algorithm>

namespace velmora::rooms {

EventLoops::EventLoops(int count) {
    // A count of zero or less still gives one loop, which keeps the modulo in next() off zero.
    for (int i = 0; i < std::max(1, count); ++i) {
        mLoops.push_back(std::make_unique<Loop>());
    }
}

EventLoops::~EventLoops() {
    stop();
    discardHandlers();
}

boost::asio::io_context& EventLoops::next() {
    boost::asio::io_context& chosen = *mLoops[mNext];
    mNext = (mNext + 1) % mLoops.size();
    return chosen;
}

void EventLoops::run() {
    for (auto& loop : mLoops) {
        mKeepRunning.push_back(boost::asio::make_work_guard(*loop));
        mThreads.emplace_back([&context = *loop] { context.run(); });
    }
}

void EventLoops::stop() {
    mKeepRunning.clear();
    for (auto& loop : mLoops) {
        loop->stop();
    }
    for (std::thread& thread : mThreads) {
        thread.join();
    }
    mThreads.clear();
}

void EventLoops::discardHandlers() {
    for (auto& loop : mLoops) {
        loop->discardHandlers();
    }
}

} // namespace velmora::rooms
