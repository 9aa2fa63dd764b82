// What every connection of one server shares: the lobby, the limits, the log.
#pragma once

#include "rooms/protocol/Limits.h"
#include "rooms/server/Admission.h"
#include "rooms/server/Lobby.h"
#include "rooms/server/RateLimitedLog.h"
#include "rooms/server/cluster/ClusterDirectory.h"

#include <fmt/format.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::rooms {

// Receives one line per connection event; called from the server's threads.
using LogCallback = std::function<void(std::string_view line)>;

struct ServerContext {
    ServerContext(Limits limitsIn, std::string name, LogCallback logIn, LogCallback warnIn)
        : lobby(limitsIn), admission(limitsIn), limits(limitsIn),
          serverName(std::move(name)),
          log(std::move(logIn)), warnings(std::move(warnIn)) {}

    template <typename... Args>
    void note(fmt::format_string<Args...> format, Args&&... args) const {
        if (log) {
            log(fmt::format(format, std::forward<Args>(args)...));
        }
    }

    Lobby lobby;
    Admission admission;
    ClusterDirectory* cluster = nullptr; // set when the server is a node of a cluster
    // Browser origins that may connect; empty: any (see originAllowed).
    std::vector<std::string> allowedOrigins;
    const Limits limits;
    const std::string serverName;
    const LogCallback log;
    RateLimitedLog warnings; // written even when the connection log is off
    std::atomic<bool> stopping{false};
};

} // namespace velmora::rooms
