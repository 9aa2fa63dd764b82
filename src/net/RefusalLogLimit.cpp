/*
 * Keeps a separate time window and counters for each sender, so one sender's refusals never use up
 * another's lines.
 */
#include "net/RefusalLogLimit.h"

namespace velmora {

RefusalLogLimit::Verdict RefusalLogLimit::admit(long long sender, double now) {
    auto [found, isNew] = mSenders.try_emplace(sender);
    Sender& state = found->second;
    if (isNew || now - state.windowStart >= WINDOW_SECONDS) {
        state.windowStart = now;
        // leftOut is not reset here: after 14 refusals in one window, the next written line
        // reports 4.
        state.written = 0;
    }
    if (state.written >= LINES_PER_WINDOW) {
        ++state.leftOut;
        return {};
    }
    ++state.written;
    const Verdict verdict{true, state.leftOut};
    state.leftOut = 0;
    return verdict;
}

} // namespace velmora
