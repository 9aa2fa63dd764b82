// The page's whole-file reads and writes (engine/AtomicFile.h) go to the browser's local
// storage, one entry per path holding the file's text as it stands, so the preferences keep
// the JSON of the desktop's file and survive a reload. One setItem replaces an entry whole,
// which is the atomic replace the desktop gets from its rename. A storage that refuses
// (full, switched off, a private window that allows none) answers with its reason, which the
// callers report as they report a disk that refuses.
#include "engine/AtomicFile.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>

namespace velmora::engine {

namespace {

constexpr const char* STORAGE_PREFIX = "velmora:";

// null when there is no entry (or no storage); the caller frees the text.
EM_JS(char*, browserStorageRead, (const char* key), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) {
            return 0;
        }
        const size = lengthBytesUTF8(value) + 1;
        const text = _malloc(size);
        stringToUTF8(value, text, size);
        return text;
    } catch (error) {
        return 0;
    }
});

// null when the entry was written, else why not; the caller frees the text.
EM_JS(char*, browserStorageWrite, (const char* key, const char* content, int remove), {
    try {
        const name = UTF8ToString(key);
        if (remove) {
            window.localStorage.removeItem(name);
        } else {
            window.localStorage.setItem(name, UTF8ToString(content));
        }
        return 0;
    } catch (error) {
        const reason = String(error && error.name ? error.name + ": " + error.message : error);
        const size = lengthBytesUTF8(reason) + 1;
        const text = _malloc(size);
        stringToUTF8(reason, text, size);
        return text;
    }
});

std::string keyFor(const std::filesystem::path& path) {
    return STORAGE_PREFIX + path.lexically_normal().generic_string();
}

std::optional<std::string> taken(char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return std::string(owned.get());
}

std::optional<std::string> failure(const std::string& step, const std::filesystem::path& path,
                                   char* reason) {
    if (auto text = taken(reason)) {
        return step + " " + path.string() + " in the browser's storage: " + *text;
    }
    return std::nullopt;
}

} // namespace

std::filesystem::path temporaryPathFor(const std::filesystem::path& target) {
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    return temporary;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    return taken(browserStorageRead(keyFor(path).c_str()));
}

std::optional<std::string> checkWritable(const std::filesystem::path& target) {
    const std::string probe = keyFor(temporaryPathFor(target));
    if (auto problem = failure("cannot create", temporaryPathFor(target),
                               browserStorageWrite(probe.c_str(), "", 0))) {
        return problem;
    }
    return failure("cannot remove", temporaryPathFor(target),
                   browserStorageWrite(probe.c_str(), "", 1));
}

bool fileExists(const std::filesystem::path& path) {
    return readWholeFile(path).has_value();
}

// The entry under its new key first, then the old key gone, so nothing is lost between.
std::optional<std::string> renameFile(const std::filesystem::path& from,
                                      const std::filesystem::path& to) {
    const std::optional<std::string> content = readWholeFile(from);
    if (!content) {
        return "no entry " + from.string() + " in the browser's storage";
    }
    if (auto problem = writeFileAtomically(to, *content)) {
        return problem;
    }
    return failure("cannot remove", from, browserStorageWrite(keyFor(from).c_str(), "", 1));
}

std::optional<std::string> writeFileAtomically(const std::filesystem::path& target,
                                               std::string_view content) {
    const std::string text(content);
    return failure("cannot write", target,
                   browserStorageWrite(keyFor(target).c_str(), text.c_str(), 0));
}

} // namespace velmora::engine
