// Plays offline games one after another on one headless app, in virtual time, and reports
// each game as one JSON line and the run as a last summary line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace velmora::sim {

struct SimOptions {
    int mPlayers = 4;
    int mGames = 1;
    std::optional<std::uint64_t> mSeed;
    bool mLocalBot = true; // false: the local seat never acts and its timer plays for it
    std::filesystem::path mTrace;
    std::filesystem::path mDataDir;
};

// Returns the process exit status: 0 when every game ended with results, 1 otherwise.
int runSimulation(const SimOptions& options, std::ostream& out, std::ostream& errors);

} // namespace velmora::sim
