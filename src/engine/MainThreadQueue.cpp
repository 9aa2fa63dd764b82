/*
 * Posted tasks collect under the mutex, and a drain moves them to a second list and runs them with
 * the mutex free, so a running task can post without deadlock.
 */
#include "engine/MainThreadQueue.h"

#include <exception>
#include <utility>

namespace velmora::engine {

void MainThreadQueue::post(Task task) {
    std::lock_guard lock(mMutex);
    mTasks.push_back(std::move(task));
}

std::size_t MainThreadQueue::drain(const std::function<void(std::string_view)>& onError) {
    // A nested drain from a task would append to mBatch while the loop below walks it,
    // invalidating its iterators.
    if (mDraining) {
        return 0;
    }
    mDraining = true;
    {
        std::lock_guard lock(mMutex);
        for (auto& task : mTasks) {
            mBatch.push_back(std::move(task));
        }
        mTasks.clear();
    }
    const std::size_t count = mBatch.size();
    for (auto& task : mBatch) {
        if (!task) {
            continue;
        }
        try {
            task();
        } catch (const std::exception& error) {
            if (onError) {
                onError(error.what());
            }
        } catch (...) {
            if (onError) {
                onError("unknown exception");
            }
        }
    }
    mBatch.clear();
    mDraining = false;
    return count;
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mMutex);
    return mTasks.size();
}

} // namespace velmora::engine
