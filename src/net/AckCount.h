// The acknowledgements the master client counts for one deal, draw or discard: at most
// one per client, so a client that answers the same move twice (or a peer that sends
// acknowledgements in bulk) cannot make the table move on before everyone applied it,
// and the acknowledgement of a client that left can be taken back.
#pragma once

#include <algorithm>
#include <vector>

namespace velmora {

class AckCount {
public:
    // False when that client was counted already.
    bool add(long long actor) {
        if (std::find(mActors.begin(), mActors.end(), actor) != mActors.end()) {
            return false;
        }
        mActors.push_back(actor);
        return true;
    }
    void forget(long long actor) { std::erase(mActors, actor); }
    bool has(long long actor) const { return std::find(mActors.begin(), mActors.end(), actor) != mActors.end(); }
    void reset() { mActors.clear(); }
    int count() const { return static_cast<int>(mActors.size()); }

private:
    std::vector<long long> mActors;
};

} // namespace velmora
