// Counters kept in the preferences (the launch counter, the table's game counter) count up
// to the largest int and stay there, so a long-lived store never wraps to a negative count.
#pragma once

#include <limits>

namespace velmora {

constexpr int countOneMore(int count) {
    return count < std::numeric_limits<int>::max() ? count + 1 : count;
}

} // namespace velmora
