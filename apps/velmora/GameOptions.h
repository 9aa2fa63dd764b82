// What the velmora command line asks for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora::app {

struct GameOptions {
    bool mHeadless = false;
    std::filesystem::path mDataDir;     // empty: the settings' data.folder, else the XDG data folder
    std::filesystem::path mSettingsFile;
    std::vector<std::string> mSettingOverrides; // key=value
    std::optional<std::uint64_t> mSeed;
    std::filesystem::path mScreenshot;
    double mScreenshotAt = 0.0;
    std::string mScene = "TitleScene";
    std::string mMode = "offline"; // offline, or online: a random table of the room service
    int mPlayers = 4;
    std::string mLocal = "human"; // human, bot or timeout
    std::filesystem::path mTrace;
    std::filesystem::path mScript; // input played at given times (engine/InputScript.h)
    int mBenchFrames = 0;
    double mRunFor = 0.0; // stop after this many seconds of the app's clock (0: until quit)
    int mGames = 0;       // stop once this many games have reached their results (0: no limit)
    // Headless: virtual seconds per real second; none runs offline tables as fast as they
    // can and online ones in real time.
    std::optional<double> mSpeed;
    bool mSoftware = false;
    bool mVerbose = false; // the log stays on after start
    int mScreenWidth = 1920; // the headless virtual screen, in pixels
    int mScreenHeight = 1080;
};

} // namespace velmora::app
