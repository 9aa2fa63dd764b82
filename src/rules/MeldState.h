// The classification of a group of cards.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmora {

enum class MeldState : std::int32_t {
    PURE_SEQ = 0,    // a run of one suit with no joker standing in for a missing card
    IMPURE_SEQ = 1,  // a run completed or padded with jokers
    SET = 2,         // three or more cards of one rank in distinct suits
    HALF_SET = 3,    // named for the group colours; no classification yields it
    HALF_RUMMY = 4,  // likewise
    JOKER_MELD = 5,  // a set completed with jokers, or jokers plus one other card
    NONE = 6         // not a valid group
};

// "PURE_SEQ", "IMPURE_SEQ", ...
std::string_view toString(MeldState state);

}  // namespace velmora
