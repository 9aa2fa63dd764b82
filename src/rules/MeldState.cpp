// Names of the classifications.
#include "rules/MeldState.h"

namespace velmora {

std::string_view toString(MeldState state) {
    switch (state) {
    case MeldState::PURE_SEQ: return "PURE_SEQ";
    case MeldState::IMPURE_SEQ: return "IMPURE_SEQ";
    case MeldState::SET: return "SET";
    case MeldState::HALF_SET: return "HALF_SET";
    case MeldState::HALF_RUMMY: return "HALF_RUMMY";
    case MeldState::JOKER_MELD: return "JOKER_MELD";
    // NONE shares the return below with any value outside the enumeration, so every input gets a
    // name. Without a default label, compilers can warn about an unhandled state.
    case MeldState::NONE: break;
    }
    return "NONE";
}

}  // namespace velmora
