/*
 * Reduces one client's trace to a list that can be compared with another client's. Shared table
 * events are copied in trace order without their time, while declarations are collected apart,
 * sorted by seat and appended. Events of other kinds are dropped.
 */
#include "table/TraceAgreement.h"

#include <algorithm>
#include <string>

namespace velmora {

std::vector<nlohmann::json> agreedTraceEvents(const std::vector<nlohmann::json>& trace) {
    std::vector<nlohmann::json> events;
    std::vector<nlohmann::json> declarations;
    for (const nlohmann::json& line : trace) {
        const std::string event = line.value("ev", "");
        if (event == "deal" || event == "open" || event == "joker" || event == "draw" || event == "discard" ||
            event == "results") {
            nlohmann::json kept = line;
            kept.erase("t");
            events.push_back(std::move(kept));
        } else if (event == "declare") {
            // Rebuilt from four fields with defaults, so a missing field compares equal to an
            // explicit 0 or false.
            declarations.push_back(nlohmann::json{{"ev", event},
                                                  {"seat", line.value("seat", 0)},
                                                  {"valid", line.value("valid", false)},
                                                  {"points", line.value("points", 0)}});
        }
    }
    // Stable, so repeated declarations of one seat keep their trace order.
    std::stable_sort(declarations.begin(), declarations.end(),
                     [](const nlohmann::json& a, const nlohmann::json& b) { return a["seat"] < b["seat"]; });
    events.insert(events.end(), declarations.begin(), declarations.end());
    return events;
}

} // namespace velmora
