// Settings of a program: values by dotted key ("rooms.address", "ads.testMode") read from a
// TOML file, with command-line overrides on top. Programs ask for each value with the default
// they use when it is absent, so a missing file or key is never an error; a file that exists
// but cannot be read, or a value of the wrong type, is reported to the caller.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::engine {

class Settings {
public:
    // Reads a TOML file. Returns a message on failure (the settings stay as they were).
    std::optional<std::string> loadFile(const std::filesystem::path& file);

    // Reads TOML text (for tests and built-in defaults).
    std::optional<std::string> loadText(const std::string& text, const std::string& origin);

    // Sets one value from the command line ("key=value"); the text is kept as given and
    // converted when read.
    std::optional<std::string> applyOverride(const std::string& assignment);
    void set(const std::string& key, const std::string& value);

    bool has(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& defaultValue) const;
    std::int64_t getInt(const std::string& key, std::int64_t defaultValue) const;
    double getDouble(const std::string& key, double defaultValue) const;
    bool getBool(const std::string& key, bool defaultValue) const;

    // Values that could not be converted to the type asked for, as "key: reason" lines.
    const std::vector<std::string>& problems() const { return mProblems; }

private:
    std::map<std::string, std::string> mValues; // every value kept as text
    mutable std::vector<std::string> mProblems;
};

} // namespace velmora::engine
