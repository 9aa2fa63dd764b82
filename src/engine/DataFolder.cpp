/*
 * Picks the data folder from the environment. A relative XDG_DATA_HOME is ignored, and without a
 * usable HOME the result is a hidden folder in the current directory.
 */
#include "engine/DataFolder.h"

#include <cstdlib>

namespace velmora::engine {

std::filesystem::path defaultDataFolder(const std::string& appName) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        return std::filesystem::path(dataHome) / appName;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / appName;
    }
    return std::filesystem::current_path() / ("." + appName);
}

} // namespace velmora::engine
