// splitmix64 steps over the shoe order, then as the stream.
#include "table/model/StockShuffle.h"

namespace velmora {

namespace {

// One splitmix64 step as a pure function: mix(s) equals what next() returns from state s.
std::uint64_t mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

} // namespace

StockShuffle::StockShuffle(const std::vector<int>& shoeOrder, int reshuffles)
    : mState(0x5EED5EED5EED5EEDULL) {
    for (const int index : shoeOrder) {
        // Each index is folded into the running hash, so the order of the shoe matters and not
        // just its contents. The 32-bit cast keeps a negative index from spreading its sign into
        // the upper half.
        mState = mix(mState ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(index)));
    }
    // The count gives later rebuilds in the same game a different seed.
    mState = mix(mState ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(reshuffles)));
}

std::uint64_t StockShuffle::next() {
    mState += 0x9E3779B97F4A7C15ULL;
    std::uint64_t value = mState;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

std::uint64_t StockShuffle::below(std::uint64_t bound) {
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % bound);
    std::uint64_t value = next();
    // The limit is a multiple of the bound. For bound 10 the largest 64-bit value ends in 5, so
    // the top six values are drawn again.
    while (value >= limit) {
        value = next();
    }
    return value % bound;
}

} // namespace velmora
