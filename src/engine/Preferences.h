// The app's local key-value store: integers and strings by key, kept in memory and written
// to one JSON file under the data folder only on an explicit flush. The file is replaced
// atomically, so a crash during a flush keeps the previous good file. A file that cannot be
// read as a store is moved aside as a backup (with a log line) and the store starts empty,
// so the player's old data stays on disk for inspection instead of being overwritten.
#pragma once

#include "engine/Log.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace velmora::engine {

class Preferences {
public:
    // Loads `file` if it exists. The log receives the lines about backups and failed flushes.
    Preferences(std::filesystem::path file, Log& log);

    // An integer that does not fit an int reads as the default through getInt; getInt64
    // reads every integer the file holds.
    int getInt(const std::string& key, int defaultValue = 0) const;
    std::int64_t getInt64(const std::string& key, std::int64_t defaultValue = 0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    bool isString(const std::string& key) const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes the store to its file. Returns false when it could not; the values stay in
    // memory and the previous file stays as it was. The first failure is logged with its
    // reason; failures after it stay quiet until a flush succeeds again.
    bool flush();

    // Tries whether a flush could write the file (without writing it), with the same
    // logging as a failed flush; false when it could not.
    bool checkWritable();

    // The last flush or check failed: nothing the player does is being kept.
    bool savingFails() const { return mSavingFails; }

    const std::filesystem::path& file() const { return mFile; }

    // Where a corrupt store file was moved at load; empty when none was.
    const std::filesystem::path& backupFile() const { return mBackupFile; }

private:
    using Value = std::variant<std::int64_t, std::string>;

    void load();
    void moveAsideAsBackup(const std::string& reason);
    // Records the outcome of a write or a check; false for a failure.
    bool noteWrite(const std::optional<std::string>& failure);

    std::filesystem::path mFile;
    std::filesystem::path mBackupFile;
    Log& mLog;
    std::map<std::string, Value> mValues;
    bool mSavingFails = false;
};

} // namespace velmora::engine
