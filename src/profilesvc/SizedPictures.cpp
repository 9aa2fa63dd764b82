/*
 * Turns a picture name and a requested size into PNG bytes. get() looks in the cache first, then
 * loads, decodes, scales and encodes, and stores the result. The mutex guards only the cache's
 * list, map and byte count, not the slow work between, so two threads may make the same picture at
 * once and keep() drops the second copy.
 */
#include "profilesvc/SizedPictures.h"

#include <algorithm>
#include <charconv>

namespace velmora::profilesvc {

namespace {

std::optional<int> parseSide(std::string_view text, const char* which, std::string& problem) {
    int value = 0;
    // Five digits at most always fit an int, so from_chars cannot overflow. "" and "+5" are
    // refused, while "00100" is read as 100.
    const bool digits = !text.empty() && text.size() <= 5 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
        std::from_chars(text.data(), text.data() + text.size(), value);
    }
    if (!digits || value < 1 || value > MAX_PICTURE_SIDE) {
        problem = std::string(which) + " must be a whole number from 1 to " + std::to_string(MAX_PICTURE_SIDE);
        return std::nullopt;
    }
    return value;
}

// The pixel size for a request, keeping the proportions when only one side is given.
std::pair<int, int> resolve(const RequestedSize& size, int width, int height) {
    if (size.mWidth && size.mHeight) {
        return {*size.mWidth, *size.mHeight};
    }
    if (size.mWidth) {
        // For a 400x200 picture, width 100 gives 100 * 200 / 400 = 50. For 1000x10, width 50 gives
        // 0 in whole numbers, which the clamp raises to 1.
        return {*size.mWidth, std::clamp(*size.mWidth * height / std::max(width, 1), 1, MAX_PICTURE_SIDE)};
    }
    if (size.mHeight) {
        return {std::clamp(*size.mHeight * width / std::max(height, 1), 1, MAX_PICTURE_SIDE), *size.mHeight};
    }
    return {width, height};
}

} // namespace

std::optional<RequestedSize> parseRequestedSize(std::optional<std::string_view> width,
                                                std::optional<std::string_view> height,
                                                std::string& problem) {
    RequestedSize size;
    // An absent value skips the parsing and leaves the side empty; only a value that is present
    // and wrong ends in a message.
    if (width && !(size.mWidth = parseSide(*width, "width", problem))) {
        return std::nullopt;
    }
    if (height && !(size.mHeight = parseSide(*height, "height", problem))) {
        return std::nullopt;
    }
    return size;
}

SizedPictures::SizedPictures(Loader loader, std::size_t budgetBytes, std::shared_ptr<ScalingSlots> scalings)
    : mLoader(std::move(loader)), mBudget(budgetBytes), mScalings(std::move(scalings)) {}

SizedPictures::Result SizedPictures::get(const std::string& name, const RequestedSize& size) {
    // 0 stands for an absent side, which no parsed size can be. Width 100 alone ("@100x0") and
    // 100x50 are separate entries even if both come out the same.
    const std::string key = name + "@" + std::to_string(size.mWidth.value_or(0)) + "x" +
                            std::to_string(size.mHeight.value_or(0));
    if (auto png = cached(key)) {
        return {Outcome::Found, std::move(png), {}};
    }
    std::string problem;
    const std::optional<Bytes> original = mLoader(name, problem);
    if (!original) {
        // The loader's message tells the cases apart: none means no such picture, any text means
        // that reading it failed.
        return {problem.empty() ? Outcome::NotFound : Outcome::Broken, nullptr, problem};
    }
    const std::optional<Picture> picture = decodePicture(*original, problem);
    if (!picture) {
        return {Outcome::Broken, nullptr, name + ": " + problem};
    }
    // 1024x1024 is exactly the limit and takes no slot; 1025x1024 does. The cast keeps the product
    // from overflowing an int.
    const auto [width, height] = resolve(size, picture->mWidth, picture->mHeight);
    // Only large results take a slot: the game's sizes never wait, the few that cost
    // tens of MiB run two at a time.
    const bool large = static_cast<long long>(width) * height > LARGE_SCALING_PIXELS;
    if (large && !mScalings->tryTake()) {
        return {Outcome::Busy, nullptr, {}};
    }
    // Gives the slot back on every way out, exceptions included. For a small result the pointer is
    // null, and unique_ptr does not call its deleter then.
    const std::unique_ptr<ScalingSlots, void (*)(ScalingSlots*)> slot(large ? mScalings.get() : nullptr,
                                                                      [](ScalingSlots* slots) { slots->giveBack(); });
    auto png = std::make_shared<const Bytes>(encodePng(scalePicture(*picture, width, height)));
    keep(key, png);
    return {Outcome::Found, std::move(png), {}};
}

std::shared_ptr<const Bytes> SizedPictures::cached(const std::string& key) {
    std::lock_guard lock(mMutex);
    const auto found = mByKey.find(key);
    if (found == mByKey.end()) {
        return nullptr;
    }
    // splice moves the node without copying it, so the iterator in mByKey stays valid.
    mRecent.splice(mRecent.begin(), mRecent, found->second);
    return found->second->second;
}

void SizedPictures::keep(const std::string& key, std::shared_ptr<const Bytes> png) {
    std::lock_guard lock(mMutex);
    if (mByKey.contains(key) || png->size() > mBudget) {
        return; // another thread made it meanwhile, or it would never fit
    }
    mBytes += png->size();
    mRecent.emplace_front(key, std::move(png));
    mByKey[key] = mRecent.begin();
    // Evicts from the old end. With a budget of 100, entries of 60 (oldest) and 30 and a new one
    // of 50 make 140, so the 60 goes and 80 remain. The new entry fits by itself, so it is never
    // evicted here.
    while (mBytes > mBudget) {
        mBytes -= mRecent.back().second->size();
        // The key is read from the list node, so the map entry must go before pop_back(). Callers
        // still holding the evicted bytes keep them alive through their shared_ptr.
        mByKey.erase(mRecent.back().first);
        mRecent.pop_back();
    }
}

} // namespace velmora::profilesvc
