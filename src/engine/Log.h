// The app's log: free-text lines with a level, switched off as a whole by the game (the
// ad manager turns logging off at start). One Log per app, never a process-wide logger,
// so several apps in one test process keep their lines apart. Tests swap the sink to read
// what was logged.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace velmora::engine {

enum class LogLevel { Debug, Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    // name prefixes every line written by the default sink ("velmora", "client 2", ...).
    explicit Log(std::string name = "velmora");

    void setEnabled(bool enabled);
    bool isEnabled() const;

    // Replaces where lines go; an empty sink restores standard error.
    void setSink(Sink sink);
    // Sends every line to `target` while it is enabled (a backend's lines join the app's
    // log, and fall silent with it). `target` must outlive this log's use.
    void forwardTo(Log& target);

    void write(LogLevel level, std::string_view text);

    template <typename... Args>
    void debug(fmt::format_string<Args...> format, Args&&... args) {
        writeFormatted(LogLevel::Debug, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void info(fmt::format_string<Args...> format, Args&&... args) {
        writeFormatted(LogLevel::Info, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void warn(fmt::format_string<Args...> format, Args&&... args) {
        writeFormatted(LogLevel::Warning, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void error(fmt::format_string<Args...> format, Args&&... args) {
        writeFormatted(LogLevel::Error, format, std::forward<Args>(args)...);
    }

private:
    template <typename... Args>
    void writeFormatted(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
        if (!isEnabled()) {
            return;
        }
        write(level, fmt::format(format, std::forward<Args>(args)...));
    }

    std::string mName;
    mutable std::mutex mMutex; // worker threads may log too
    bool mEnabled = true;
    Sink mSink;
};

} // namespace velmora::engine
