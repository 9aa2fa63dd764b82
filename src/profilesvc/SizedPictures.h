// Pictures served at the size a request asks for ("?width=&height="), always as PNG.
// Scaled files are kept in a cache bounded by bytes (least recently used go first), so
// the usual sizes are encoded once; the originals come from a loader. A scaling to a
// large size (over LARGE_SCALING_PIXELS) takes tens of MiB while it runs, so only a few
// of those run at once: a request beyond them is told to come back (Busy) rather than
// queued on a server thread. Smaller ones are bounded by the server's threads.
#pragma once

#include "profilesvc/Picture.h"

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora::profilesvc {

// A requested size: both sides, one side (the other keeps the proportions), or neither.
struct RequestedSize {
    std::optional<int> mWidth;
    std::optional<int> mHeight;
};

// Each value absent or 1..MAX_PICTURE_SIDE in decimal digits; otherwise a message.
std::optional<RequestedSize> parseRequestedSize(std::optional<std::string_view> width,
                                                std::optional<std::string_view> height,
                                                std::string& problem);

inline constexpr long long LARGE_SCALING_PIXELS = 1024 * 1024;

// How many large scalings may run at once, shared by every picture cache of a server.
class ScalingSlots {
public:
    explicit ScalingSlots(int count) : mFree(count) {}
    bool tryTake() {
        std::lock_guard lock(mMutex);
        return mFree > 0 ? (--mFree, true) : false;
    }
    void giveBack() {
        std::lock_guard lock(mMutex);
        ++mFree;
    }

private:
    std::mutex mMutex;
    int mFree;
};

class SizedPictures {
public:
    // The original file of a picture; nothing (and no problem) when there is no such picture.
    using Loader = std::function<std::optional<Bytes>(const std::string& name, std::string& problem)>;

    enum class Outcome { Found, NotFound, Broken, Busy };
    struct Result {
        Outcome mOutcome = Outcome::NotFound;
        std::shared_ptr<const Bytes> mPng;
        std::string mProblem; // Broken: why
    };

    SizedPictures(Loader loader, std::size_t budgetBytes, std::shared_ptr<ScalingSlots> scalings);

    Result get(const std::string& name, const RequestedSize& size);

private:
    std::shared_ptr<const Bytes> cached(const std::string& key);
    void keep(const std::string& key, std::shared_ptr<const Bytes> png);

    Loader mLoader;
    std::size_t mBudget;
    std::shared_ptr<ScalingSlots> mScalings;

    std::mutex mMutex;
    std::size_t mBytes = 0;
    std::list<std::pair<std::string, std::shared_ptr<const Bytes>>> mRecent; // most recent first
    std::unordered_map<std::string, decltype(mRecent)::iterator> mByKey;
};

} // namespace velmora::profilesvc
