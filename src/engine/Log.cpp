/*
 * Routes each line to the sink if one is set and otherwise to stderr, dropping it while the log is
 * off. One mutex guards the switch and the sink, so worker threads can log while another thread
 * changes either.
 */
#include "engine/Log.h"

#include <cstdio>
#include <utility>

namespace velmora::engine {

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

Log::Log(std::string name) : mName(std::move(name)) {}

void Log::setEnabled(bool enabled) {
    std::lock_guard lock(mMutex);
    mEnabled = enabled;
}

bool Log::isEnabled() const {
    std::lock_guard lock(mMutex);
    return mEnabled;
}

void Log::setSink(Sink sink) {
    std::lock_guard lock(mMutex);
    mSink = std::move(sink);
}

void Log::forwardTo(Log& target) {
    setSink([&target](LogLevel level, std::string_view text) {
        if (target.isEnabled()) {
            target.write(level, text);
        }
    });
}

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mMutex);
    if (!mEnabled) {
        return;
    }
    // The sink runs with mMutex held, and that mutex is not recursive, so a sink must not call
    // back into this same log.
    if (mSink) {
        mSink(level, text);
        return;
    }
    // A string_view need not end in a null, so the level and text are printed by explicit length.
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", mName.c_str(),
                 static_cast<int>(logLevelName(level).size()), logLevelName(level).data(),
                 static_cast<int>(text.size()), text.data());
}

} // namespace velmora::engine
