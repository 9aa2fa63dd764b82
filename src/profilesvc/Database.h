// A thin owner of one SQLite connection and its prepared statements. Every value reaches
// SQL through a bound parameter, never through the statement's text; failures come back
// as messages, never as exceptions.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::profilesvc {

class Statement {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return mStatement != nullptr; }

    // Parameters are numbered from 1, as in SQL's "?".
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);
    Statement& bindBlob(int index, const std::vector<std::uint8_t>& bytes);

    // One step: true while a row is there to read. done() tells a finished statement from
    // one that failed (then error() says why).
    bool step();
    bool done() const { return mDone; }
    std::optional<std::string> error() const { return mError; }

    std::int64_t columnInt(int column) const;
    std::string columnText(int column) const;
    std::vector<std::uint8_t> columnBlob(int column) const;

    // Clears the bindings and the position, for the next use of a cached statement.
    void reset();

private:
    friend class Database;
    explicit Statement(sqlite3_stmt* statement) : mStatement(statement) {}

    sqlite3_stmt* mStatement = nullptr;
    bool mDone = false;
    std::optional<std::string> mError;
};

class Database {
public:
    enum class Mode { ReadOnly, ReadWrite };

    Database() = default;
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (ReadWrite: creates when absent) the file. A read-write connection is switched
    // to write-ahead logging, so readers in other processes never wait for it.
    static Database open(const std::filesystem::path& file, Mode mode, std::string& problem);
    // Opens for writing and makes the tables of `schema` where they are missing.
    static Database openWithSchema(const std::filesystem::path& file, const char* schema, std::string& problem);

    bool isOpen() const { return mConnection != nullptr; }

    // Runs statements without parameters (schema, pragmas, transactions).
    std::optional<std::string> execute(const char* sql);

    // A prepared statement; check isValid(), and lastError() when it is not.
    Statement prepare(const char* sql);
    std::string lastError() const;

    std::int64_t lastInsertId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const;

    // Moves the write-ahead log into the main file, so copying the file copies everything.
    std::optional<std::string> checkpoint();

private:
    explicit Database(sqlite3* connection) : mConnection(connection) {}

    sqlite3* mConnection = nullptr;
};

} // namespace velmora::profilesvc
