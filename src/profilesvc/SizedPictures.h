// Pictures served at the size a request asks for ("?width=&height="), always as PNG.
// Scaled files are kept in a cache bounded by bytes (least recently used go first), so
// the usual sizes are encoded once; the originals come from a loader.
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

class SizedPictures {
public:
    // The original file of a picture; nothing (and no problem) when there is no such picture.
    using Loader = std::function<std::optional<Bytes>(const std::string& name, std::string& problem)>;

    enum class Outcome { Found, NotFound, Broken };
    struct Result {
        Outcome mOutcome = Outcome::NotFound;
        std::shared_ptr<const Bytes> mPng;
        std::string mProblem; // Broken: why
    };

    SizedPictures(Loader loader, std::size_t budgetBytes);

    Result get(const std::string& name, const RequestedSize& size);

private:
    std::shared_ptr<const Bytes> cached(const std::string& key);
    void keep(const std::string& key, std::shared_ptr<const Bytes> png);

    Loader mLoader;
    std::size_t mBudget;

    std::mutex mMutex;
    std::size_t mBytes = 0;
    std::list<std::pair<std::string, std::shared_ptr<const Bytes>>> mRecent; // most recent first
    std::unordered_map<std::string, decltype(mRecent)::iterator> mByKey;
};

} // namespace velmora::profilesvc
