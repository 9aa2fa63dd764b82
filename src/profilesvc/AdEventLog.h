// What the house-ad service records: every fill it hands out and the impression, click
// and completed view reported for one, each at most once, a click or completion only
// after the impression, a completion only for a full-screen format. Its own database
// file, the only one the running service writes, so the profile database stays read-only
// and copyable. Rows older than the retention are removed as fills come in (at most once
// an hour), so the file keeps to the traffic of that many days.
#pragma once

#include "profilesvc/Database.h"
#include "profilesvc/ServiceLog.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace velmora::profilesvc {

struct FillRecord {
    std::string mFillId;
    std::string mNetwork;
    std::string mFormat;
    std::string mApp;
    std::string mUnit;
    std::string mCreative;
    bool mTest = false;
};

struct AdLogOptions {
    int mRetentionDays = 30; // 0: keep everything
    // Seconds since the epoch; tests move it.
    std::function<std::int64_t()> mClock;
    ServiceLog mReport; // a line with the log's size after every removal of old rows
};

// How big the log is, for the operator's log line.
struct AdLogSize {
    std::int64_t mFills = 0;
    std::int64_t mEvents = 0;
    std::uintmax_t mFileBytes = 0; // the file and its write-ahead log
};

class AdEventLog {
public:
    static std::optional<AdEventLog> open(const std::filesystem::path& file, std::string& problem,
                                          AdLogOptions options = {});

    AdEventLog(AdEventLog&& other) noexcept
        : mFile(std::move(other.mFile)), mOptions(std::move(other.mOptions)), mDatabase(std::move(other.mDatabase)),
          mLastPurge(other.mLastPurge) {}

    std::optional<std::string> recordFill(const FillRecord& fill);

    enum class EventOutcome { Recorded, UnknownFill, Repeated, BeforeImpression, NotForFormat, Failed };
    EventOutcome recordEvent(const std::string& fillId, const std::string& kind, std::string& problem);

    // How many events of this kind were recorded for the fill (for reports and tests).
    std::int64_t eventCount(const std::string& fillId, const std::string& kind);

    // Removes fills (with their events) older than the retention; how many fills went.
    std::int64_t removeExpired();
    AdLogSize size();

private:
    AdEventLog(std::filesystem::path file, AdLogOptions options, Database database)
        : mFile(std::move(file)), mOptions(std::move(options)), mDatabase(std::move(database)) {}

    std::int64_t now() const;
    std::int64_t removeExpiredLocked();
    AdLogSize sizeLocked();

    std::filesystem::path mFile;
    AdLogOptions mOptions;
    std::mutex mMutex; // the server's threads share the one connection
    Database mDatabase;
    std::int64_t mLastPurge = 0;
};

} // namespace velmora::profilesvc
