// Log lines an operator must see even when the connection log is off (--quiet), such
// as refusals for want of descriptors or connections. They come in bursts of thousands,
// so each kind is written at most once per interval, with the number held back since.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace velmora::rooms {

class RateLimitedLog {
public:
    using Sink = std::function<void(std::string_view line)>;
    using Clock = std::chrono::steady_clock;

    explicit RateLimitedLog(Sink sink, std::chrono::milliseconds interval = std::chrono::seconds(10));

    // Any thread. `kind` groups the lines that share one allowance.
    void write(const std::string& kind, std::string_view line, Clock::time_point now = Clock::now());

private:
    struct Kind {
        Clock::time_point last{};
        std::size_t heldBack = 0;
        bool written = false;
    };

    Sink mSink;
    const std::chrono::milliseconds mInterval;
    std::mutex mMutex;
    std::map<std::string, Kind> mKinds;
};

} // namespace velmora::rooms
