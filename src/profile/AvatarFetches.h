// The bookkeeping of avatar downloads, apart from the downloading itself: one download
// per address (later requests for it share its answer, or wait for the one in flight), a
// bounded number of remembered answers, and a cap on the new addresses one requester (a
// seat, so in effect one peer) may cause per stretch of time. A peer that sends its
// profile thousands of times, or with a new address each time, makes a handful of
// downloads at most.
#pragma once

#include "engine/SpriteLibrary.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class AvatarFetches {
public:
    using PictureCallback = std::function<void(std::optional<engine::Sprite> picture)>;

    static constexpr std::size_t REMEMBERED_ANSWERS = 64;
    static constexpr int NEW_ADDRESSES_PER_REQUESTER = 4;
    static constexpr double REQUESTER_WINDOW_SECONDS = 60.0;

    enum class Step {
        Answered,   // the remembered answer was handed over at once
        Waiting,    // a download of the address is under way; the answer follows
        Download,   // start the download and hand its answer to finish()
        OverTheCap, // the requester brought too many new addresses lately
    };

    // A request of `address` by `requester` (0: the local player, never capped) at the
    // app's virtual time `now`.
    Step request(const std::string& address, long long requester, double now, PictureCallback callback);

    // The download's answer: remembered, and handed to everyone waiting for it.
    void finish(const std::string& address, const std::optional<engine::Sprite>& picture);

private:
    struct Entry {
        bool mDone = false;
        std::optional<engine::Sprite> mPicture;
        std::vector<PictureCallback> mWaiting;
    };

    bool admitNewAddress(long long requester, double now);
    void forgetOldAnswers();

    std::map<std::string, Entry> mEntries;
    std::deque<std::string> mOrder; // finished addresses, oldest first
    std::map<long long, std::deque<double>> mRecentNewAddresses;
};

} // namespace velmora
