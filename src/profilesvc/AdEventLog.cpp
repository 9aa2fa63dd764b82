/*
 * Keeps the ad service's fills and events in an SQL database and enforces the order in which
 * events may arrive. open creates the tables and clears old rows, recordFill stores a fill, and
 * recordEvent accepts an event only for a stored fill. The public methods take mMutex and the ones
 * ending in Locked expect it to be held, because the mutex is not recursive. Old rows go at open,
 * on removeExpired and from recordFill.
 */
#include "profilesvc/AdEventLog.h"

#include "profilesvc/AdFormats.h"

#include <chrono>
#include <cstdio>

namespace velmora::profilesvc {

namespace {

// IF NOT EXISTS lets the script run against an existing file, but a column changed here will not
// reach tables already created. The once-per-kind rule is not in the schema: recordEvent keeps it.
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
CREATE INDEX IF NOT EXISTS fills_by_age ON fills (created);
)";

constexpr std::int64_t SECONDS_PER_DAY = 24 * 60 * 60;
constexpr std::int64_t PURGE_INTERVAL_SECONDS = 60 * 60;

std::int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// On failure the result is empty and problem is left to say why. The log is moved into the result
// with a new mutex, as a mutex cannot be moved, so it must not be shared between threads before it
// has reached its final place.
std::optional<AdEventLog> AdEventLog::open(const std::filesystem::path& file, std::string& problem,
                                           AdLogOptions options) {
    Database database = Database::openWithSchema(file, SCHEMA, problem);
    if (!database.isOpen()) {
        return std::nullopt;
    }
    AdEventLog log(file, std::move(options), std::move(database));
    // Also sets mLastPurge, so the first fill does not repeat the removal.
    log.removeExpired();
    return log;
}

std::int64_t AdEventLog::now() const { return mOptions.mClock ? mOptions.mClock() : secondsNow(); }

// Returns nothing on success, otherwise the database's error text. A fill id already stored breaks
// the primary key and comes back as such an error.
std::optional<std::string> AdEventLog::recordFill(const FillRecord& fill) {
    std::lock_guard lock(mMutex);
    // Fills drive the removal, so no timer is needed: with the last one at 10:00, the first fill
    // at 11:00 or later starts the next. Call the Locked form here, since removeExpired would wait
    // for the mutex this thread holds.
    if (now() - mLastPurge >= PURGE_INTERVAL_SECONDS) {
        removeExpiredLocked();
    }
    Statement insert = mDatabase.prepare(
        "INSERT INTO fills (fill_id, network, format, app, unit, creative, test, created)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!insert.isValid()) {
        return mDatabase.lastError();
    }
    insert.bind(1, fill.mFillId).bind(2, fill.mNetwork).bind(3, fill.mFormat).bind(4, fill.mApp);
    insert.bind(5, fill.mUnit).bind(6, fill.mCreative).bind(7, std::int64_t{fill.mTest}).bind(8, now());
    insert.step();
    return insert.error();
}

// Checks run in a fixed order: known fill, format, repeat, then impression. A refused event is not
// stored, so a click sent too early can be sent again after the impression. The lock spans both
// the checks and the insert; otherwise two threads reporting the same event could each find it
// absent and store it twice.
AdEventLog::EventOutcome AdEventLog::recordEvent(const std::string& fillId, const std::string& kind,
                                                 std::string& problem) {
    std::lock_guard lock(mMutex);
    Statement find = mDatabase.prepare("SELECT network, format FROM fills WHERE fill_id = ?");
    Statement earlier = mDatabase.prepare("SELECT kind FROM events WHERE fill_id = ?");
    Statement insert = mDatabase.prepare("INSERT INTO events (fill_id, kind, created) VALUES (?, ?, ?)");
    if (!find.isValid() || !earlier.isValid() || !insert.isValid()) {
        problem = mDatabase.lastError();
        return EventOutcome::Failed;
    }
    find.bind(1, fillId);
    if (!find.step()) {
        // step returns false both for no row and for an error, so error() has to be asked before
        // the fill is called unknown.
        if (auto failed = find.error()) {
            problem = *failed;
            return EventOutcome::Failed;
        }
        return EventOutcome::UnknownFill;
    }
    // A banner has no end to complete; every other format is a timed full-screen view.
    const auto format = findAdFormat(find.columnText(0), find.columnText(1));
    // A format that findAdFormat no longer knows is treated like a banner: it cannot be completed.
    if (kind == "complete" && (!format || format->mDurationSeconds == 0)) {
        return EventOutcome::NotForFormat;
    }
    bool impression = false;
    earlier.bind(1, fillId);
    while (earlier.step()) {
        const std::string seen = earlier.columnText(0);
        if (seen == kind) {
            return EventOutcome::Repeated;
        }
        impression = impression || seen == "impression";
    }
    // The loop also ends on a read error, which would otherwise look like a fill without an
    // impression.
    if (auto failed = earlier.error()) {
        problem = *failed;
        return EventOutcome::Failed;
    }
    if (kind != "impression" && !impression) {
        return EventOutcome::BeforeImpression;
    }
    insert.bind(1, fillId).bind(2, kind).bind(3, now());
    insert.step();
    if (auto failed = insert.error()) {
        problem = *failed;
        return EventOutcome::Failed;
    }
    return EventOutcome::Recorded;
}

// A count of 0 can also mean that the query failed.
std::int64_t AdEventLog::eventCount(const std::string& fillId, const std::string& kind) {
    std::lock_guard lock(mMutex);
    Statement count = mDatabase.prepare("SELECT COUNT(*) FROM events WHERE fill_id = ? AND kind = ?");
    if (!count.isValid()) {
        return 0;
    }
    count.bind(1, fillId).bind(2, kind);
    return count.step() ? count.columnInt(0) : 0;
}

std::int64_t AdEventLog::removeExpired() {
    std::lock_guard lock(mMutex);
    return removeExpiredLocked();
}

std::int64_t AdEventLog::removeExpiredLocked() {
    // Set before anything can fail, so a removal that goes wrong is tried again after the interval
    // and not on each fill.
    mLastPurge = now();
    if (mOptions.mRetentionDays <= 0) {
        return 0;
    }
    // With 30 days the cutoff lies 2,592,000 seconds back. A row created exactly at the cutoff
    // stays, as the deletes use a strict comparison.
    const std::int64_t cutoff = now() - std::int64_t{mOptions.mRetentionDays} * SECONDS_PER_DAY;
    // Events go with their fill, and by their own age (an event can only be younger).
    Statement events = mDatabase.prepare(
        "DELETE FROM events WHERE created < ? OR fill_id IN (SELECT fill_id FROM fills WHERE created < ?)");
    Statement fills = mDatabase.prepare("DELETE FROM fills WHERE created < ?");
    // execute returns an error when it fails, so a true value here means the transaction did not
    // start. BEGIN comes last so that none is left open when a statement is invalid.
    if (!events.isValid() || !fills.isValid() || mDatabase.execute("BEGIN")) {
        return 0;
    }
    // Events must go first, because their delete looks up the expired fills, which have to be
    // still in the table.
    events.bind(1, cutoff).bind(2, cutoff);
    events.step();
    fills.bind(1, cutoff);
    fills.step();
    // Either both deletes count or neither does, so no event is left without its fill.
    if (events.error() || fills.error()) {
        mDatabase.execute("ROLLBACK");
        return 0;
    }
    // Counts the rows of the latest delete, the fills; the events removed before it are not
    // included.
    const std::int64_t removed = mDatabase.changes();
    mDatabase.execute("COMMIT");
    // This local hides the now() method for the rest of the function. The sizes are read after the
    // commit and so describe what is left.
    const AdLogSize now = sizeLocked();
    char line[256];
    // A very long path only cuts the line short, as snprintf stops at the buffer's size.
    std::snprintf(line, sizeof line, "ad log %s: %lld fills older than %d days removed; %lld fills, %lld events, %.1f MiB",
                  mFile.c_str(), static_cast<long long>(removed), mOptions.mRetentionDays,
                  static_cast<long long>(now.mFills), static_cast<long long>(now.mEvents),
                  static_cast<double>(now.mFileBytes) / (1024.0 * 1024.0));
    writeTo(mOptions.mReport, engine::LogLevel::Info, line);
    return removed;
}

AdLogSize AdEventLog::size() {
    std::lock_guard lock(mMutex);
    return sizeLocked();
}

AdLogSize AdEventLog::sizeLocked() {
    AdLogSize size;
    Statement fills = mDatabase.prepare("SELECT COUNT(*) FROM fills");
    Statement events = mDatabase.prepare("SELECT COUNT(*) FROM events");
    size.mFills = fills.isValid() && fills.step() ? fills.columnInt(0) : 0;
    size.mEvents = events.isValid() && events.step() ? events.columnInt(0) : 0;
    for (const std::string suffix : {"", "-wal"}) {
        std::error_code error;
        // On error file_size returns the largest value of its type, so it is counted as 0 instead;
        // the "-wal" file need not exist.
        const auto bytes = std::filesystem::file_size(mFile.string() + suffix, error);
        size.mFileBytes += error ? 0 : bytes;
    }
    return size;
}

} // namespace velmora::profilesvc
