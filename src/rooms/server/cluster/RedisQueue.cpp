/*
 * Passes submitted work through a locked deque to one thread, which owns all use of the
 * connection. Submitting only appends and wakes that thread. Stopping sets a flag, and the thread
 * leaves once the deque is empty.
 */
#include "rooms/server/cluster/RedisQueue.h"

namespace velmora::rooms {

// mThread is declared last, so the mutex, the deque and the flag exist before run() starts using
// them.
RedisQueue::RedisQueue(RedisAddress address)
    : mRedis(std::move(address)), mThread([this] { run(); }) {}

RedisQueue::~RedisQueue() {
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    mThread.join();
}

void RedisQueue::submit(Work work) {
    {
        std::lock_guard lock(mMutex);
        mJobs.push_back(std::move(work));
    }
    mWake.notify_one();
}

std::size_t RedisQueue::waiting() const {
    std::lock_guard lock(mMutex);
    return mJobs.size();
}

Result<RedisValue> RedisQueue::runOnce(RedisConnection& redis,
                                       const std::vector<std::string>& arguments) {
    auto reply = redis.command(arguments);
    // Only a lost connection is retried, and only once; an unreachable Redis or a refusal goes
    // straight back to the caller.
    if (!reply && reply.problem().code == kRedisConnectionLost) {
        reply = redis.command(arguments); // on a new connection
    }
    return reply;
}

void RedisQueue::run() {
    std::unique_lock lock(mMutex);
    for (;;) {
        mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
        if (mJobs.empty()) {
            return; // stopping, and everything submitted has run
        }
        Work work = std::move(mJobs.front());
        mJobs.pop_front();
        // Unlocked while the work runs, so submit() and waiting() do not block on Redis, and work
        // may itself submit more.
        lock.unlock();
        work(mRedis);
        lock.lock();
    }
}

} // namespace velmora::rooms
