// Runs the built velmora-sim program with a command line and reads its JSON lines.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace velmora::testing {

// Runs the simulator through the shell, waits for it to end and parses its standard output, one
// JSON value a line, into a SimRun beside the exit status. A status of -1 means that the pipe
// could not be opened or the shell did not exit normally.
struct SimRun {
    int status = -1;
    std::vector<nlohmann::json> lines;
};

inline SimRun runSim(const std::string& arguments) {
    const std::string program = std::string(VELMORA_BINARY_DIR) + "/apps/velmora-sim/velmora-sim";
    const std::string command = program + " " + arguments + " 2>/dev/null";
    SimRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        output += buffer.data();
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        // parse throws on a line that is not JSON, an empty one included, so stray output fails
        // the calling test.
        run.lines.push_back(nlohmann::json::parse(line));
    }
    return run;
}

} // namespace velmora::testing
