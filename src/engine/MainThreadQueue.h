// Hands work from worker threads (network, HTTP) to the main thread. Workers post; the
// frame loop drains the queue once per frame, running the tasks in arrival order, so no
// game object is ever touched from another thread.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace velmora::engine {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // Any thread.
    void post(Task task);

    // Main thread only. Runs the tasks posted before the call, in arrival order; tasks
    // posted while draining wait for the next drain. Returns how many ran.
    std::size_t drain();

    // Any thread.
    std::size_t pending() const;

private:
    mutable std::mutex mMutex;
    std::deque<Task> mTasks;
};

} // namespace velmora::engine
