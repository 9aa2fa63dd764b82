// Where the player's data lives: $XDG_DATA_HOME/velmora, else ~/.local/share/velmora,
// unless the command line moves it (every test does).
#pragma once

#include <filesystem>
#include <string>

namespace velmora::engine {

std::filesystem::path defaultDataFolder(const std::string& appName = "velmora");

} // namespace velmora::engine
