// The order of a stock rebuilt from the discard pile. It must come out the same on every
// client of an online game and on every machine and compiler, so it uses its own 64-bit
// generator (splitmix64) seeded from the game's shoe order and the number of reshuffles
// so far, never the standard library's distributions.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace velmora {

class StockShuffle {
public:
    StockShuffle(const std::vector<int>& shoeOrder, int reshuffles);

    std::uint64_t next();
    // An integer in [0, bound); bound must be positive.
    std::uint64_t below(std::uint64_t bound);

    // Fisher-Yates over the list, from its end.
    template <typename T> void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            const std::size_t j = static_cast<std::size_t>(below(i));
            std::swap(items[i - 1], items[j]);
        }
    }

    std::uint64_t state() const { return mState; }

private:
    std::uint64_t mState;
};

} // namespace velmora
