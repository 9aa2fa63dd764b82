// The room service of this build (velmora-rooms) run by a test as a child process on a free
// loopback port, for tests of programs that meet on it. Killed with the object.
#pragma once

#include "ListeningProcess.h"

#include <filesystem>
#include <string>

namespace velmora::testing {

class RoomServiceProcess {
public:
    // Its standard error goes to `errorFile`.
    explicit RoomServiceProcess(const std::filesystem::path& errorFile)
        : mProcess(std::string(VELMORA_BINARY_DIR) + "/apps/velmora-rooms/velmora-rooms", {"--port", "0", "--quiet"},
                   errorFile.string()),
          mPort(mProcess.waitForPort()) {}

    // 0 when the service ended without listening.
    int port() const { return mPort; }
    // The address the game's setting rooms.address takes.
    std::string address() const { return "ws://127.0.0.1:" + std::to_string(mPort) + "/v1"; }

private:
    ListeningProcess mProcess;
    int mPort;
};

} // namespace velmora::testing
