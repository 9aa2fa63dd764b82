/*
 * Keeps profiles and pictures in one SQLite file, with both tables behind a single connection. The
 * two open functions are the way in: one creates missing tables, the other checks that the tables
 * are there. Errors travel as values, either as a returned message or through `problem`. `problem`
 * is written on failure and not cleared on success, so callers pass it in empty.
 */
#include "profilesvc/ProfileStore.h"

#include <algorithm>

namespace velmora::profilesvc {

namespace {

// IF NOT EXISTS lets this run on a file that already has the tables. SQLite picks the id of a
// profile inserted without one.
constexpr const char* SCHEMA = R"(
CREATE TABLE IF NOT EXISTS pictures (
    name TEXT PRIMARY KEY,
    file BLOB NOT NULL
);
CREATE TABLE IF NOT EXISTS profiles (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    score INTEGER NOT NULL DEFAULT 0,
    avatar TEXT NOT NULL DEFAULT ''
);
)";

} // namespace

std::optional<ProfileStore> ProfileStore::openForWriting(const std::filesystem::path& file,
                                                         std::string& problem) {
    Database database = Database::openWithSchema(file, SCHEMA, problem);
    if (!database.isOpen()) {
        return std::nullopt;
    }
    return ProfileStore(std::move(database));
}

// Preparing makes SQLite resolve the table and column names, so a missing one shows up without any
// row being read.
std::optional<ProfileStore> ProfileStore::openForReading(const std::filesystem::path& file,
                                                         std::string& problem) {
    Database database = Database::open(file, Database::Mode::ReadOnly, problem);
    if (!database.isOpen()) {
        return std::nullopt;
    }
    // A file that is not a profile database fails here rather than on the first request.
    if (!database.prepare("SELECT id, name, score, avatar FROM profiles LIMIT 1").isValid() ||
        !database.prepare("SELECT file FROM pictures WHERE name = ?").isValid()) {
        problem = file.string() + ": not a profile database (" + database.lastError() + ")";
        return std::nullopt;
    }
    return ProfileStore(std::move(database));
}

// A failed prepare or step also gives 0, so 0 alone does not prove that the table is empty.
std::int64_t ProfileStore::profileCount() {
    Statement count = mDatabase.prepare("SELECT COUNT(*) FROM profiles");
    return count.isValid() && count.step() ? count.columnInt(0) : 0;
}

// A name already in the table has its file replaced. An empty result means success.
std::optional<std::string> ProfileStore::addPicture(const std::string& name, const Bytes& file) {
    Statement insert = mDatabase.prepare("INSERT OR REPLACE INTO pictures (name, file) VALUES (?, ?)");
    if (!insert.isValid()) {
        return mDatabase.lastError();
    }
    insert.bind(1, name).bindBlob(2, file);
    // An INSERT yields no row, so the outcome is read from error() and not from step().
    insert.step();
    return insert.error();
}

// profile.mId is ignored: the id SQLite assigned is returned instead.
std::optional<std::int64_t> ProfileStore::addProfile(const ProfileRecord& profile,
                                                     std::string& problem) {
    Statement insert = mDatabase.prepare("INSERT INTO profiles (name, score, avatar) VALUES (?, ?, ?)");
    if (!insert.isValid()) {
        problem = mDatabase.lastError();
        return std::nullopt;
    }
    insert.bind(1, profile.mName).bind(2, profile.mScore).bind(3, profile.mAvatar);
    insert.step();
    if (auto failed = insert.error()) {
        problem = *failed;
        return std::nullopt;
    }
    return mDatabase.lastInsertId();
}

// IMMEDIATE takes the write lock at once, so a competing writer is met before `work` has run.
// `work` must not call transaction() itself, since SQLite refuses a BEGIN inside an open
// transaction.
std::optional<std::string> ProfileStore::transaction(
    const std::function<std::optional<std::string>()>& work) {
    if (auto failed = mDatabase.execute("BEGIN IMMEDIATE")) {
        return failed;
    }
    if (auto failed = work()) {
        mDatabase.execute("ROLLBACK");
        return failed;
    }
    return mDatabase.execute("COMMIT");
}

// A failure part way returns the rows read so far with `problem` set, so check `problem`, not
// whether the list is empty.
std::vector<ProfileRecord> ProfileStore::allProfiles(std::string& problem) {
    std::vector<ProfileRecord> profiles;
    Statement select = mDatabase.prepare("SELECT id, name, score, avatar FROM profiles ORDER BY id");
    if (!select.isValid()) {
        problem = mDatabase.lastError();
        return profiles;
    }
    while (select.step()) {
        profiles.push_back({select.columnInt(0), select.columnText(1), select.columnInt(2),
                            select.columnText(3)});
    }
    if (auto failed = select.error()) {
        problem = *failed;
    }
    return profiles;
}

// Nothing with an empty `problem` means no such picture; nothing with a message means the read
// failed. SizedPictures::Loader uses the same convention.
std::optional<Bytes> ProfileStore::picture(const std::string& name, std::string& problem) {
    Statement select = mDatabase.prepare("SELECT file FROM pictures WHERE name = ?");
    if (!select.isValid()) {
        problem = mDatabase.lastError();
        return std::nullopt;
    }
    select.bind(1, name);
    if (select.step()) {
        return select.columnBlob(0);
    }
    if (auto failed = select.error()) {
        problem = *failed;
    }
    return std::nullopt;
}

} // namespace velmora::profilesvc
