// What the house-ad service records: every fill it hands out and every impression, click
// and completed view reported for one. Its own database file, the only one the running
// service writes, so the profile database stays read-only and copyable.
#pragma once

#include "profilesvc/Database.h"

#include <filesystem>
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

class AdEventLog {
public:
    static std::optional<AdEventLog> open(const std::filesystem::path& file, std::string& problem);

    AdEventLog(AdEventLog&& other) noexcept : mDatabase(std::move(other.mDatabase)) {}

    std::optional<std::string> recordFill(const FillRecord& fill);

    enum class EventOutcome { Recorded, UnknownFill, Failed };
    EventOutcome recordEvent(const std::string& fillId, const std::string& kind, std::string& problem);

    // How many events of this kind were recorded for the fill (for reports and tests).
    std::int64_t eventCount(const std::string& fillId, const std::string& kind);

private:
    explicit AdEventLog(Database database) : mDatabase(std::move(database)) {}

    std::mutex mMutex; // the server's threads share the one connection
    Database mDatabase;
};

} // namespace velmora::profilesvc
