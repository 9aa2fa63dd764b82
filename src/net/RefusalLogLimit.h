// How many "table message ... ignored" lines one sender may cause. A peer that floods the
// table with forged or malformed messages must not flood every client's log as well: each
// sender gets a few lines per stretch of virtual time, the rest are counted, and the next
// line written for that sender says how many were left out.
#pragma once

#include <map>

namespace velmora {

class RefusalLogLimit {
public:
    static constexpr int LINES_PER_WINDOW = 10;
    static constexpr double WINDOW_SECONDS = 10.0;

    struct Verdict {
        bool write = false;
        int leftOut = 0; // lines of this sender not written since its last written one
    };

    // One refusal of that sender at that virtual time (never decreasing).
    Verdict admit(long long sender, double now);

private:
    struct Sender {
        double windowStart = 0.0;
        int written = 0;
        int leftOut = 0;
    };
    std::map<long long, Sender> mSenders;
};

} // namespace velmora
