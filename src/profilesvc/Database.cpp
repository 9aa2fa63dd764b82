/*
 * Wraps an SQLite connection and its statements in move-only owners that release them on
 * destruction. A Database comes from open() or openWithSchema() and hands out Statements through
 * prepare(); a Statement is then bound, stepped until step() returns false, read column by column
 * after each true, and reset before it is used again. A failed open gives back an empty Database
 * and a message, so isOpen() has to be checked first.
 */
#include "profilesvc/Database.h"

#include <utility>

namespace velmora::profilesvc {

Statement::~Statement() { sqlite3_finalize(mStatement); }

Statement::Statement(Statement&& other) noexcept
    : mStatement(std::exchange(other.mStatement, nullptr)), mDone(other.mDone),
      mError(std::move(other.mError)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The statement held so far is released first, or it would leak.
        sqlite3_finalize(mStatement);
        mStatement = std::exchange(other.mStatement, nullptr);
        mDone = other.mDone;
        mError = std::move(other.mError);
    }
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(mStatement, index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, here and in bindBlob(), so the caller's data
    // may go away before step().
    sqlite3_bind_text(mStatement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindBlob(int index, const std::vector<std::uint8_t>& bytes) {
    sqlite3_bind_blob(mStatement, index, bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

bool Statement::step() {
    const int result = sqlite3_step(mStatement);
    if (result == SQLITE_ROW) {
        return true;
    }
    // The end of the rows and a failure both return false; mDone tells them apart. The message is
    // copied at once because the connection keeps only its latest error.
    mDone = result == SQLITE_DONE;
    if (!mDone) {
        mError = sqlite3_errmsg(sqlite3_db_handle(mStatement));
    }
    return false;
}

std::int64_t Statement::columnInt(int column) const {
    return sqlite3_column_int64(mStatement, column);
}

std::string Statement::columnText(int column) const {
    // The text is fetched before its size: this call may convert the value to UTF-8, and the size
    // must be that of the result. An SQL NULL comes back as an empty string.
    const auto* text = sqlite3_column_text(mStatement, column);
    const int size = sqlite3_column_bytes(mStatement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
}

std::vector<std::uint8_t> Statement::columnBlob(int column) const {
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(mStatement, column));
    const int size = sqlite3_column_bytes(mStatement, column);
    // NULL and a zero-length blob both give a null pointer, so both read as an empty vector.
    return bytes ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>();
}

void Statement::reset() {
    // Has to precede new bindings, which SQLite refuses on a statement that is still being
    // stepped. It keeps the old bindings, so those are cleared separately.
    sqlite3_reset(mStatement);
    sqlite3_clear_bindings(mStatement);
    mDone = false;
    mError.reset();
}

// sqlite3_close_v2() puts off the real close until the last statement is finalized, so a Statement
// may outlive its Database.
Database::~Database() { sqlite3_close_v2(mConnection); }

Database::Database(Database&& other) noexcept
    : mConnection(std::exchange(other.mConnection, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(mConnection);
        mConnection = std::exchange(other.mConnection, nullptr);
    }
    return *this;
}

Database Database::open(const std::filesystem::path& file, Mode mode, std::string& problem) {
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                             : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3* connection = nullptr;
    // FULLMUTEX: a connection may be shared by the server's threads behind its owner's lock.
    if (sqlite3_open_v2(file.c_str(), &connection, flags | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails; its message must be read
        // before the close frees it.
        problem = file.string() + ": " +
                  (connection ? sqlite3_errmsg(connection) : "cannot open the database");
        sqlite3_close_v2(connection);
        return {};
    }
    // From here the object owns the connection, so the early return below closes it.
    Database database(connection);
    sqlite3_busy_timeout(connection, 2000);
    if (mode == Mode::ReadWrite) {
        if (auto failed = database.execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;")) {
            problem = file.string() + ": " + *failed;
            return {};
        }
    }
    return database;
}

Database Database::openWithSchema(const std::filesystem::path& file, const char* schema,
                                  std::string& problem) {
    Database database = open(file, Mode::ReadWrite, problem);
    if (database.isOpen()) {
        // Runs at every open, so the schema must accept tables that already exist.
        if (auto failed = database.execute(schema)) {
            problem = file.string() + ": " + *failed;
            return {};
        }
    }
    return database;
}

std::optional<std::string> Database::execute(const char* sql) {
    char* message = nullptr;
    // The text may hold several statements; the first failure stops the rest, and what ran before
    // it is not undone here.
    if (sqlite3_exec(mConnection, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied before sqlite3_free(), as the message belongs to SQLite.
        std::string problem = message ? message : lastError();
        sqlite3_free(message);
        return problem;
    }
    return std::nullopt;
}

Statement Database::prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    // Compiles only the first statement of the text, unlike execute().
    if (sqlite3_prepare_v2(mConnection, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return Statement();
    }
    return Statement(statement);
}

std::string Database::lastError() const {
    return mConnection ? sqlite3_errmsg(mConnection) : "no database";
}

// Belongs to the connection, as changes() does: when threads share it, read both under the same
// lock as the statement they refer to.
std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(mConnection); }

std::int64_t Database::changes() const { return sqlite3_changes(mConnection); }

std::optional<std::string> Database::checkpoint() {
    return execute("PRAGMA wal_checkpoint(TRUNCATE);");
}

} // namespace velmora::profilesvc
