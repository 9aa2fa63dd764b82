// The window's last size, kept in a small JSON file under the app's data folder
// ({"width": 1280, "height": 720}) so the next start opens the window as it was left. A
// missing file gives the default size quietly; a file that cannot be read, or holds a
// size out of range, gives the default with a log line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmora::engine {

class Log;

struct WindowSize {
    int mWidth = 1280;
    int mHeight = 720;
    friend bool operator==(WindowSize, WindowSize) = default;
};

class WindowSizeFile {
public:
    static constexpr int kSmallest = 160;
    static constexpr int kLargest = 16384;
    static constexpr const char* kFileName = "window.json";

    explicit WindowSizeFile(std::filesystem::path file) : mFile(std::move(file)) {}

    WindowSize read(WindowSize fallback, Log& log) const;
    // A message on failure; the previous file stays as it was.
    std::optional<std::string> write(WindowSize size) const;

    const std::filesystem::path& file() const { return mFile; }

private:
    std::filesystem::path mFile;
};

} // namespace velmora::engine
