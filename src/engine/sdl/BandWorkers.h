// A few threads that run one job split into parts (the software painter's bands of rows),
// each thread taking the next part left until none is, and wait until every part is done.
// Owned by one painter; nothing is shared between painters.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::engine {

class BandWorkers {
public:
    // `threads` threads in all (at least 1), the calling thread among them.
    explicit BandWorkers(int threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int threads() const { return mThreadCount; }

    // Calls job(part) for every part in 0..parts-1, in parallel, and returns when all
    // have returned.
    void run(int parts, const std::function<void(int part)>& job);

    // Threads for this machine: its cores, at most `most`.
    static int forThisMachine(int most = 8);

private:
    void work();
    void takeParts();

    int mThreadCount;
    int mParts = 0;
    std::atomic<int> mNextPart{0};
    std::vector<std::thread> mThreads;
    std::mutex mMutex;
    std::condition_variable mStart;
    std::condition_variable mDone;
    const std::function<void(int)>* mJob = nullptr;
    std::uint64_t mGeneration = 0;
    int mRunning = 0;
    bool mStopping = false;
};

} // namespace velmora::engine
