// The game's settings with the defaults the programs document, shared by the desktop
// program and the page so every reader finds the same values.
#pragma once

#include "engine/Settings.h"
#include "profile/AvatarHosts.h"
#include "net/RoomSettings.h"

#include <utility>

namespace velmora::app {

inline void addDefaultSettings(engine::Settings& settings) {
    const std::pair<const char*, const char*> defaults[] = {
        {"game.version", "v6.0"},
        {"share.androidLink", ""},
        {"share.iosLink", ""},
        {ROOMS_ADDRESS_KEY, DEFAULT_ROOMS_ADDRESS},
        {PROFILES_ADDRESS_KEY, DEFAULT_PROFILES_ADDRESS},
    };
    for (const auto& [key, value] : defaults) {
        if (!settings.has(key)) {
            settings.set(key, value);
        }
    }
}

} // namespace velmora::app
