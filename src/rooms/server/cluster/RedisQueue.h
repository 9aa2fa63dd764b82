// The cluster's commands run here, on a thread of their own, one at a time and in the
// order they were submitted, so that no event loop ever waits for Redis: a slow or
// unreachable Redis delays the joins waiting for it, never the calls between members.
// A command that meets a dropped connection is sent once more on a new one; the
// commands are written so that running one twice does what running it once does.
#pragma once

#include "rooms/server/cluster/RedisConnection.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::rooms {

class RedisQueue {
public:
    using Work = std::function<void(RedisConnection&)>;

    explicit RedisQueue(RedisAddress address);
    ~RedisQueue(); // runs what is queued, then stops

    // Work that needs the connection, run on the queue's thread in turn.
    void submit(Work work);
    std::size_t waiting() const;

    // One command with the retry, for work that runs on the queue's thread.
    static Result<RedisValue> runOnce(RedisConnection& redis,
                                      const std::vector<std::string>& arguments);

private:
    void run();

    RedisConnection mRedis;
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Work> mJobs;
    bool mStopping = false;
    std::thread mThread;
};

} // namespace velmora::rooms
