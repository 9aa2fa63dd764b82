/*
 * The calling thread publishes a job under the mutex, wakes the workers and takes parts alongside
 * them. Parts are claimed through an atomic counter, so a thread with quick parts simply takes
 * more. The call ends once each worker has reported back, which lets the next job reuse the same
 * fields.
 */
#include "engine/sdl/BandWorkers.h"

#include <algorithm>

namespace velmora::engine {

BandWorkers::BandWorkers(int threads) : mThreadCount(std::max(1, threads)) {
    for (int thread = 1; thread < mThreadCount; ++thread) {
        mThreads.emplace_back([this] { work(); });
    }
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard lock(mMutex);
        // Set under the mutex so that a worker between testing its condition and going to sleep
        // cannot miss the wake-up.
        mStopping = true;
    }
    mStart.notify_all();
    for (std::thread& thread : mThreads) {
        thread.join();
    }
}

int BandWorkers::forThisMachine(int most) {
    // The library may report 0 when the core count is unknown; the clamp turns that into 1.
    const auto cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, std::max(1, most));
}

void BandWorkers::takeParts() {
    // Each thread's last claim lands at or beyond mParts and ends its loop, so the counter
    // finishes higher than the part count.
    for (int part = mNextPart.fetch_add(1); part < mParts; part = mNextPart.fetch_add(1)) {
        (*mJob)(part);
    }
}

void BandWorkers::run(int parts, const std::function<void(int part)>& job) {
    if (parts <= 0) {
        return;
    }
    if (mThreadCount == 1 || parts == 1) {
        for (int part = 0; part < parts; ++part) {
            job(part);
        }
        return;
    }
    {
        std::lock_guard lock(mMutex);
        mJob = &job;
        mParts = parts;
        mNextPart.store(0);
        // Counts all workers, including those that wake too late to find a part, because they
        // still read mJob and mParts.
        mRunning = mThreadCount - 1;
        ++mGeneration;
    }
    mStart.notify_all();
    takeParts();
    std::unique_lock lock(mMutex);
    mDone.wait(lock, [this] { return mRunning == 0; });
    mJob = nullptr;
}

void BandWorkers::work() {
    std::uint64_t seen = 0;
    while (true) {
        {
            std::unique_lock lock(mMutex);
            // The generation tells a new job from the one just finished, and also from a spurious
            // wake-up.
            mStart.wait(lock, [&] { return mStopping || mGeneration != seen; });
            if (mStopping) {
                return;
            }
            seen = mGeneration;
        }
        takeParts();
        {
            std::lock_guard lock(mMutex);
            --mRunning;
        }
        mDone.notify_one();
    }
}

} // namespace velmora::engine
