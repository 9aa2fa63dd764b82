// The outcome fields of a game's JSON line, read from the table once its result screen
// opened: "winner", "points" of every other seat, "winnings" and the local "chips".
#pragma once

#include <nlohmann/json.hpp>

namespace velmora {
class GameManager;
struct GameContext;
} // namespace velmora

namespace velmora::sim {

void addGameOutcome(nlohmann::ordered_json& line, GameManager& table, const GameContext& shared);

// Rounded to `digits` decimals (divided, so the printed value is the short one).
double rounded(double value, int digits);

} // namespace velmora::sim
