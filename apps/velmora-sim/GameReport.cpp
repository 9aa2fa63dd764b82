/*
 * Copies a finished round from the table and the shared context into a JSON line, and rounds
 * figures for such lines.
 */
#include "GameReport.h"

#include "profile/GameContext.h"
#include "table/GameManager.h"

#include <cmath>
#include <string>

namespace velmora::sim {

void addGameOutcome(nlohmann::ordered_json& line, GameManager& table, const GameContext& shared) {
    nlohmann::ordered_json points = nlohmann::ordered_json::object();
    for (const auto& player : table.mPlayers) {
        // The winner gets no entry; the others are keyed by mID as text, since JSON object keys
        // are strings.
        if (player->mID != shared.mRoundWinner) {
            points[std::to_string(player->mID)] = table.roundPoints(player->mID);
        }
    }
    TablePlayer* local = table.getLocalPlayer();
    line["winner"] = shared.mRoundWinner;
    line["points"] = points;
    line["winnings"] = shared.mRoundWinnings;
    line["chips"] = local == nullptr ? 0 : local->mChips;
}

double rounded(double value, int digits) {
    const double scale = std::pow(10.0, digits);
    // rounded(2.346, 2): 234.6 becomes 235, then 2.35.
    return std::round(value * scale) / scale;
}

} // namespace velmora::sim
