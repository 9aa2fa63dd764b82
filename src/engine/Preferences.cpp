/*
 * Keeps typed values in an ordered map that is filled once from a JSON file at construction and
 * written back whole by flush. Getters and setters touch only the map, so changes reach the disk
 * with the next successful flush. Both flush and checkWritable pass their outcome through
 * noteWrite, which holds the failure state and decides what is logged.
 */
#include "engine/Preferences.h"

#include "engine/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace velmora::engine {

namespace {

constexpr int STORE_FORMAT = 1;

} // namespace

Preferences::Preferences(std::filesystem::path file, Log& log)
    : mFile(std::move(file)), mLog(log) {
    load();
}

int Preferences::getInt(const std::string& key, int defaultValue) const {
    const std::int64_t value = getInt64(key, defaultValue);
    // With 3000000000 stored, above the int maximum of 2147483647, getInt(key, 7) gives 7 instead
    // of a wrapped number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(value);
}

std::int64_t Preferences::getInt64(const std::string& key, std::int64_t defaultValue) const {
    auto found = mValues.find(key);
    if (found == mValues.end()) {
        return defaultValue;
    }
    // Nothing is converted between types: the string "42" read as an integer gives the default.
    if (const std::int64_t* value = std::get_if<std::int64_t>(&found->second)) {
        return *value;
    }
    return defaultValue;
}

bool Preferences::isString(const std::string& key) const {
    auto found = mValues.find(key);
    return found != mValues.end() && std::holds_alternative<std::string>(found->second);
}

std::string Preferences::getString(const std::string& key, const std::string& defaultValue) const {
    auto found = mValues.find(key);
    if (found == mValues.end()) {
        return defaultValue;
    }
    if (const std::string* value = std::get_if<std::string>(&found->second)) {
        return *value;
    }
    return defaultValue;
}

void Preferences::setInt(const std::string& key, int value) { mValues[key] = std::int64_t{value}; }

void Preferences::setString(const std::string& key, const std::string& value) {
    mValues[key] = value;
}

bool Preferences::hasKey(const std::string& key) const { return mValues.contains(key); }

void Preferences::deleteKey(const std::string& key) { mValues.erase(key); }

void Preferences::deleteAll() { mValues.clear(); }

bool Preferences::flush() {
    // The keys come in order, so each one goes in at the end of the object in constant
    // time; "format" sorts before "values", which keeps the file's layout.
    nlohmann::json values = nlohmann::json::object();
    auto& members = values.get_ref<nlohmann::json::object_t&>();
    for (const auto& entry : mValues) {
        std::visit([&](const auto& held) { members.emplace_hint(members.end(), entry.first, held); },
                   entry.second);
    }
    nlohmann::json document = {{"format", STORE_FORMAT}, {"values", std::move(values)}};
    // Strings must be valid UTF-8, since dump throws on anything else; that happens before the
    // file is touched.
    return noteWrite(writeFileAtomically(mFile, document.dump(2) + "\n"));
}

bool Preferences::checkWritable() { return noteWrite(engine::checkWritable(mFile)); }

// Logs only changes of state: failure, failure, success gives one error line, silence, then one
// info line.
bool Preferences::noteWrite(const std::optional<std::string>& failure) {
    if (!failure) {
        if (mSavingFails) {
            mLog.info("preferences: {} can be written again", mFile.string());
        }
        mSavingFails = false;
        return true;
    }
    if (!mSavingFails) {
        mLog.error("preferences: {} cannot be written ({}); the game goes on but nothing is saved",
                   mFile.string(), *failure);
    }
    mSavingFails = true;
    return false;
}

void Preferences::load() {
    // A temporary file left by a flush that never finished is not the store: the file it
    // was about to replace is still the last good one.
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the constructor.
    std::filesystem::remove(temporaryPathFor(mFile), ignored);

    std::optional<std::string> content = readWholeFile(mFile);
    if (!content) {
        return;
    }
    // The false argument makes a syntax error yield a discarded value instead of an exception. The
    // object check must come before the lookups of "values", which need an object.
    nlohmann::json document = nlohmann::json::parse(*content, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("values") ||
        !document["values"].is_object()) {
        moveAsideAsBackup("not a preferences file");
        return;
    }
    for (const auto& [key, value] : document["values"].items()) {
        // Integers are kept whole even beyond an int (an older game may have written them),
        // so a flush writes them back unchanged.
        if (value.is_number_integer() &&
            (!value.is_number_unsigned() ||
             value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
            mValues.emplace_hint(mValues.end(), key, value.get<std::int64_t>());
        } else if (value.is_string()) {
            mValues.emplace_hint(mValues.end(), key, value.get<std::string>());
        } else {
            mLog.warn("preferences: ignoring key \"{}\" with a value of type {}", key,
                      value.type_name());
        }
    }
}

void Preferences::moveAsideAsBackup(const std::string& reason) {
    std::filesystem::path backup = mFile;
    backup += ".corrupt";
    // Tries ".corrupt", then ".corrupt.1", ".corrupt.2" and so on until a name is free, so earlier
    // backups are not overwritten. The path is rebuilt from mFile each time to keep the suffixes
    // from piling up.
    for (int attempt = 1; fileExists(backup); ++attempt) {
        backup = mFile;
        backup += ".corrupt." + std::to_string(attempt);
    }
    if (const std::optional<std::string> problem = renameFile(mFile, backup)) {
        mLog.error("preferences: {} is {} and could not be moved aside ({}); starting empty",
                   mFile.string(), reason, *problem);
        return;
    }
    // Set only after the rename succeeded, so a non-empty backupFile() means the old file was
    // really moved.
    mBackupFile = backup;
    mLog.warn("preferences: {} is {}; kept it as {} and started empty", mFile.string(), reason,
              backup.string());
}

} // namespace velmora::engine
