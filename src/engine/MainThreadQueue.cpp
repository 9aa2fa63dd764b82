#include "engine/MainThreadQueue.h"

#include <utility>

namespace velmora::engine {

void MainThreadQueue::post(Task task) {
    std::lock_guard lock(mMutex);
    mTasks.push_back(std::move(task));
}

std::size_t MainThreadQueue::drain() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(mMutex);
        batch.swap(mTasks);
    }
    for (auto& task : batch) {
        if (task) {
            task();
        }
    }
    return batch.size();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mMutex);
    return mTasks.size();
}

} // namespace velmora::engine
