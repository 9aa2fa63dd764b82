// What every client of one online table must agree on, read from a client's trace of one
// game: the shoe as dealt and revealed (deal, open, joker), the draws, the discards and
// the results in order, then the declarations by seat (people declare at the same time on
// their own clients, so their order may differ between clients). Times are left out.
#pragma once

#include <nlohmann/json.hpp>

#include <vector>

namespace velmora {

std::vector<nlohmann::json> agreedTraceEvents(const std::vector<nlohmann::json>& trace);

} // namespace velmora
