/*
 * Answers avatar requests from a map keyed by address, so that one download serves all who ask for
 * it. A request either gets the remembered answer, joins the waiting list or opens an entry, and
 * the caller that is told Download must later pass the result to finish(), which alone releases
 * the waiting callbacks. Addresses enter the eviction queue only when finished, so a download
 * under way is never forgotten.
 */
#include "profile/AvatarFetches.h"

namespace velmora {

AvatarFetches::Step AvatarFetches::request(const std::string& address, long long requester, double now,
                                           PictureCallback callback) {
    if (auto found = mEntries.find(address); found != mEntries.end()) {
        Entry& entry = found->second;
        if (entry.mDone) {
            callback(entry.mPicture);
            return Step::Answered;
        }
        entry.mWaiting.push_back(std::move(callback));
        return Step::Waiting;
    }
    if (!admitNewAddress(requester, now)) {
        callback(std::nullopt);
        return Step::OverTheCap;
    }
    mEntries[address].mWaiting.push_back(std::move(callback));
    return Step::Download;
}

void AvatarFetches::finish(const std::string& address, const std::optional<engine::Sprite>& picture) {
    auto found = mEntries.find(address);
    if (found == mEntries.end() || found->second.mDone) {
        return;
    }
    Entry& entry = found->second;
    entry.mDone = true;
    entry.mPicture = picture;
    // Failures are remembered too: an address that does not answer is not asked again
    // each time a peer repeats it.
    std::vector<PictureCallback> waiting;
    // The list is moved out first because a callback may call request() again and change the map
    // while this loop runs.
    waiting.swap(entry.mWaiting);
    mOrder.push_back(address);
    forgetOldAnswers();
    for (const PictureCallback& callback : waiting) {
        callback(picture);
    }
}

bool AvatarFetches::admitNewAddress(long long requester, double now) {
    if (requester == 0) {
        return true;
    }
    std::deque<double>& recent = mRecentNewAddresses[requester];
    while (!recent.empty() && now - recent.front() >= REQUESTER_WINDOW_SECONDS) {
        recent.pop_front();
    }
    // With four new addresses at second 0, a fifth is refused at 59 and admitted at 60. Refusals
    // are not recorded, so they don't prolong the wait.
    if (recent.size() >= static_cast<std::size_t>(NEW_ADDRESSES_PER_REQUESTER)) {
        return false;
    }
    recent.push_back(now);
    return true;
}

void AvatarFetches::forgetOldAnswers() {
    while (mOrder.size() > REMEMBERED_ANSWERS) {
        mEntries.erase(mOrder.front());
        mOrder.pop_front();
    }
}

} // namespace velmora
