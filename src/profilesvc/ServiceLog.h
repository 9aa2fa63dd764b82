// Where the services' log lines go: a callback the program connects to its log (empty:
// nowhere). Start-up notes are Info; failures to serve or record something are Warning.
#pragma once

#include "engine/Log.h"

#include <functional>
#include <string_view>

namespace velmora::profilesvc {

using ServiceLog = std::function<void(engine::LogLevel level, std::string_view line)>;

inline void writeTo(const ServiceLog& log, engine::LogLevel level, std::string_view line) {
    if (log) {
        log(level, line);
    }
}

} // namespace velmora::profilesvc
