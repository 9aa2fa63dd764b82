// Hands work from worker threads (network, HTTP) to the main thread. Workers post; the
// frame loop drains the queue once per frame, running the tasks in arrival order, so no
// game object is ever touched from another thread.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

namespace velmora::engine {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // Any thread.
    void post(Task task);

    // Main thread only. Runs the tasks posted before the call, in arrival order; tasks
    // posted while draining wait for the next drain. A task that throws is reported to
    // onError (when given) and the others still run. Returns how many ran.
    std::size_t drain(const std::function<void(std::string_view)>& onError = {});

    // Any thread.
    std::size_t pending() const;

private:
    mutable std::mutex mMutex;
    std::deque<Task> mTasks;
    std::vector<Task> mBatch; // reused between drains
    bool mDraining = false;   // a task that drains again gets nothing
};

} // namespace velmora::engine
