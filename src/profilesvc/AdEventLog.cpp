/*
 * Stores ad fills and the events reported for them in an SQLite file. open makes the tables and
 * wraps the connection; after that a fill must be recorded before its events, because recordEvent
 * looks the fill up first. Each call on an open log holds mMutex while it prepares, binds and
 * steps its own statements, so threads take turns on the one connection.
 */
#include "profilesvc/AdEventLog.h"

#include <chrono>

namespace velmora::profilesvc {

namespace {

// Runs at each open, so every statement has IF NOT EXISTS and existing rows stay. The index covers
// the fill_id and kind filter of eventCount.
constexpr const char* SCHEMA = R"(
CREATE TABLE IF NOT EXISTS fills (
    fill_id TEXT PRIMARY KEY,
    network TEXT NOT NULL,
    format TEXT NOT NULL,
    app TEXT NOT NULL,
    unit TEXT NOT NULL,
    creative TEXT NOT NULL,
    test INTEGER NOT NULL,
    created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS events (
    id INTEGER PRIMARY KEY,
    fill_id TEXT NOT NULL REFERENCES fills (fill_id),
    kind TEXT NOT NULL,
    created INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS events_by_fill ON events (fill_id, kind);
)";

std::int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::optional<AdEventLog> AdEventLog::open(const std::filesystem::path& file, std::string& problem) {
    Database database = Database::openWithSchema(file, SCHEMA, problem);
    if (!database.isOpen()) {
        return std::nullopt;
    }
    return AdEventLog(std::move(database));
}

std::optional<std::string> AdEventLog::recordFill(const FillRecord& fill) {
    std::lock_guard lock(mMutex);
    Statement insert = mDatabase.prepare(
        "INSERT INTO fills (fill_id, network, format, app, unit, creative, test, created)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!insert.isValid()) {
        return mDatabase.lastError();
    }
    insert.bind(1, fill.mFillId).bind(2, fill.mNetwork).bind(3, fill.mFormat).bind(4, fill.mApp);
    insert.bind(5, fill.mUnit).bind(6, fill.mCreative).bind(7, std::int64_t{fill.mTest}).bind(8, secondsNow());
    // An INSERT yields no row, so step() returns false even on success and only error() tells the
    // result; a fill id already stored fails here on the primary key.
    insert.step();
    return insert.error();
}

AdEventLog::EventOutcome AdEventLog::recordEvent(const std::string& fillId, const std::string& kind,
                                                 std::string& problem) {
    std::lock_guard lock(mMutex);
    Statement find = mDatabase.prepare("SELECT 1 FROM fills WHERE fill_id = ?");
    Statement insert = mDatabase.prepare("INSERT INTO events (fill_id, kind, created) VALUES (?, ?, ?)");
    if (!find.isValid() || !insert.isValid()) {
        problem = mDatabase.lastError();
        return EventOutcome::Failed;
    }
    find.bind(1, fillId);
    if (!find.step()) {
        // No row and a failed query both make step() return false; error() separates them, so a
        // database failure is not reported as an unknown fill.
        if (auto failed = find.error()) {
            problem = *failed;
            return EventOutcome::Failed;
        }
        return EventOutcome::UnknownFill;
    }
    // Nothing merges repeats: the same kind reported twice for a fill gives two rows, and
    // eventCount then returns 2.
    insert.bind(1, fillId).bind(2, kind).bind(3, secondsNow());
    insert.step();
    if (auto failed = insert.error()) {
        problem = *failed;
        return EventOutcome::Failed;
    }
    return EventOutcome::Recorded;
}

std::int64_t AdEventLog::eventCount(const std::string& fillId, const std::string& kind) {
    std::lock_guard lock(mMutex);
    Statement count = mDatabase.prepare("SELECT COUNT(*) FROM events WHERE fill_id = ? AND kind = ?");
    if (!count.isValid()) {
        return 0;
    }
    count.bind(1, fillId).bind(2, kind);
    return count.step() ? count.columnInt(0) : 0;
}

} // namespace velmora::profilesvc
