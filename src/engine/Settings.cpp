/*
 * Flattens TOML tables into one map from dotted keys to text, and converts that text each time a
 * typed value is read. Loading and overriding write to the same map, so the latest write to a key
 * wins and overrides have to come after the file they should beat. The typed getters return the
 * caller's default for an absent key without remark, while text that does not convert also adds a
 * line to mProblems.
 */
#include "engine/Settings.h"

#include <toml++/toml.h>

#include <charconv>
#include <sstream>

namespace velmora::engine {

namespace {

// Recurses into nested tables with the path so far in prefix: address under [rooms] is stored as
// rooms.address. Keys already in out are replaced and the others remain; an empty table leaves no
// entry.
void flatten(const toml::table& table, const std::string& prefix,
             std::map<std::string, std::string>& out) {
    for (const auto& [name, node] : table) {
        std::string key = prefix.empty() ? std::string(name.str())
                                         : prefix + "." + std::string(name.str());
        if (const toml::table* inner = node.as_table()) {
            flatten(*inner, key, out);
        } else if (const auto* text = node.as_string()) {
            out[key] = text->get();
        } else if (const auto* whole = node.as_integer()) {
            out[key] = std::to_string(whole->get());
        } else if (const auto* real = node.as_floating_point()) {
            std::ostringstream stream;
            stream << real->get();
            out[key] = stream.str();
        } else if (const auto* flag = node.as_boolean()) {
            out[key] = flag->get() ? "true" : "false";
        } else {
            // Arrays, dates and times keep their TOML spelling.
            std::ostringstream stream;
            node.visit([&](const auto& value) { stream << value; });
            out[key] = stream.str();
        }
    }
}

std::string describe(const std::string& origin, const toml::parse_error& error) {
    std::ostringstream message;
    message << origin << ": " << error.description();
    // Lines count from 1; a 0 means the error has no position in the text.
    if (error.source().begin.line > 0) {
        message << " (line " << error.source().begin.line << ")";
    }
    return message.str();
}

} // namespace

// The TOML reader reports errors by exception; they end here and come back as values.
std::optional<std::string> Settings::loadFile(const std::filesystem::path& file) {
    try {
        // Parsing finishes before flatten gets the table, so a syntax error throws with mValues
        // still untouched.
        flatten(toml::parse_file(file.string()), "", mValues);
    } catch (const toml::parse_error& error) {
        return describe(file.string(), error);
    }
    return std::nullopt;
}

std::optional<std::string> Settings::loadText(const std::string& text, const std::string& origin) {
    try {
        flatten(toml::parse(text, origin), "", mValues);
    } catch (const toml::parse_error& error) {
        return describe(origin, error);
    }
    return std::nullopt;
}

std::optional<std::string> Settings::applyOverride(const std::string& assignment) {
    auto equals = assignment.find('=');
    // Only the first = splits: a=b=c sets a to b=c, and a= stores an empty text. With = in front
    // there is no key, so it is refused.
    if (equals == std::string::npos || equals == 0) {
        return "setting \"" + assignment + "\" is not of the form key=value";
    }
    set(assignment.substr(0, equals), assignment.substr(equals + 1));
    return std::nullopt;
}

void Settings::set(const std::string& key, const std::string& value) { mValues[key] = value; }

bool Settings::has(const std::string& key) const { return mValues.contains(key); }

std::string Settings::getString(const std::string& key, const std::string& defaultValue) const {
    auto found = mValues.find(key);
    return found == mValues.end() ? defaultValue : found->second;
}

std::int64_t Settings::getInt(const std::string& key, std::int64_t defaultValue) const {
    auto found = mValues.find(key);
    if (found == mValues.end()) {
        return defaultValue;
    }
    const std::string& text = found->second;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be consumed: 12px stops at the p and 4.5 at the point. A number too
    // large for 64 bits sets error instead.
    if (error != std::errc() || end != text.data() + text.size()) {
        mProblems.push_back(key + ": \"" + text + "\" is not a whole number");
        return defaultValue;
    }
    return value;
}

double Settings::getDouble(const std::string& key, double defaultValue) const {
    auto found = mValues.find(key);
    if (found == mValues.end()) {
        return defaultValue;
    }
    std::istringstream stream(found->second);
    double value = 0.0;
    stream >> value;
    // The end of the text is reached only if nothing follows the number, so 1.5x is reported;
    // empty text already fails to read.
    if (stream.fail() || !stream.eof()) {
        mProblems.push_back(key + ": \"" + found->second + "\" is not a number");
        return defaultValue;
    }
    return value;
}

bool Settings::getBool(const std::string& key, bool defaultValue) const {
    auto found = mValues.find(key);
    if (found == mValues.end()) {
        return defaultValue;
    }
    const std::string& text = found->second;
    // The comparison is case-sensitive: True or ON matches neither list and is reported.
    if (text == "true" || text == "1" || text == "yes" || text == "on") {
        return true;
    }
    if (text == "false" || text == "0" || text == "no" || text == "off") {
        return false;
    }
    mProblems.push_back(key + ": \"" + text + "\" is not true or false");
    return defaultValue;
}

} // namespace velmora::engine
