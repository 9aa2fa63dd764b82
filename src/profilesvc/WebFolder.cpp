/*
 * Turns a request path into a file's bytes, a 304 or an error answer. open() settles the folder
 * once as a canonical path, and answer() depends on that, because it compares each resolved file
 * against it. A request passes a check on its text, then link resolution, then the file checks,
 * and only then are the tag and headers built. No contents are cached, so a rebuilt file is picked
 * up by the next request.
 */
#include "profilesvc/WebFolder.h"

#include "profilesvc/FolderPaths.h"
#include "profilesvc/HttpReplies.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <iterator>

namespace velmora::profilesvc {

namespace {

struct MimeType {
    std::string_view mExtension;
    std::string_view mType;
};

// Extensions are written in lower case with their dot, because webMimeType() lowers the file's
// extension and compares the whole of it.
constexpr std::array MIME_TYPES{
    MimeType{".html", "text/html; charset=utf-8"},
    MimeType{".htm", "text/html; charset=utf-8"},
    MimeType{".js", "text/javascript; charset=utf-8"},
    MimeType{".mjs", "text/javascript; charset=utf-8"},
    MimeType{".wasm", "application/wasm"},
    MimeType{".css", "text/css; charset=utf-8"},
    MimeType{".json", "application/json"},
    MimeType{".map", "application/json"},
    MimeType{".webmanifest", "application/manifest+json"},
    MimeType{".txt", "text/plain; charset=utf-8"},
    MimeType{".png", "image/png"},
    MimeType{".jpg", "image/jpeg"},
    MimeType{".jpeg", "image/jpeg"},
    MimeType{".gif", "image/gif"},
    MimeType{".svg", "image/svg+xml"},
    MimeType{".ico", "image/x-icon"},
    MimeType{".webp", "image/webp"},
    MimeType{".ttf", "font/ttf"},
    MimeType{".otf", "font/otf"},
    MimeType{".woff", "font/woff"},
    MimeType{".woff2", "font/woff2"},
    MimeType{".wav", "audio/wav"},
    MimeType{".ogg", "audio/ogg"},
    MimeType{".mp3", "audio/mpeg"},
    MimeType{".data", "application/octet-stream"},
};

// Every part a plain name: no "." or "..", no hidden files, no backslashes or NULs
// (the path is already decoded, so "%2e%2e" arrives here as "..").
bool isSafeRelativePath(std::string_view path) {
    if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        // An empty part is refused wherever a slash follows it, so "a//b" and "/a" fail. "sub/"
        // passes, because after "sub" the start is 4, the size of the path, and the loop ends. The
        // empty path never enters the loop.
        if (part.empty() ? end < path.size() : part.front() == '.') {
            return false; // "a//b", ".", "..", ".git"
        }
        start = end + 1;
    }
    return !path.starts_with('/');
}

// Size and modification time: a new build of a file gets a new tag.
std::string entityTag(const std::filesystem::path& file, std::uintmax_t size) {
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(file, error);
    // When the time cannot be read, the tag rests on the size alone, with 0 for the ticks.
    const auto ticks = error ? 0 : modified.time_since_epoch().count();
    char text[64];
    // Both numbers are in hexadecimal, so a file of 4096 bytes has a tag that begins with "1000-.
    // The quotes are part of the tag, as HTTP requires.
    std::snprintf(text, sizeof text, "\"%jx-%llx\"", size, static_cast<unsigned long long>(ticks));
    return text;
}

} // namespace

std::string webMimeType(const std::filesystem::path& file) {
    // Only the last extension counts: "app.js.map" is looked up as ".map", and "LOGO.PNG" as
    // ".png".
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto found = std::find_if(MIME_TYPES.begin(), MIME_TYPES.end(),
                                    [&](const MimeType& type) { return type.mExtension == extension; });
    return std::string(found != MIME_TYPES.end() ? found->mType : "application/octet-stream");
}

std::optional<WebFolder> WebFolder::open(const std::filesystem::path& folder, std::string& problem) {
    std::error_code error;
    // canonical() fails on a path that does not exist, so one test covers a missing folder and a
    // plain file.
    std::filesystem::path canonical = std::filesystem::canonical(folder, error);
    if (error || !std::filesystem::is_directory(canonical, error)) {
        problem = "the web folder " + folder.string() + " is not a folder";
        return std::nullopt;
    }
    return WebFolder(std::move(canonical));
}

HttpAnswer WebFolder::answer(std::string_view relativePath, std::optional<std::string_view> ifNoneMatch) const {
    HttpAnswer answer;
    if (!isSafeRelativePath(relativePath)) {
        replyError(answer, "path outside the web folder");
        return answer;
    }
    std::string wanted(relativePath);
    // "" becomes "index.html" and "sub/" becomes "sub/index.html". "sub" without the slash stays
    // as it is and, being a folder, ends in the 404 below.
    if (wanted.empty() || wanted.ends_with('/')) {
        wanted += "index.html";
    }
    // Resolving links is what keeps a link inside the folder from pointing out of it.
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(mFolder / wanted, error);
    if (error || !isInsideFolder(file, mFolder) || !std::filesystem::is_regular_file(file, error)) {
        replyError(answer, "not found", 404);
        return answer;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || !in) {
        replyError(answer, "not found", 404);
        return answer;
    }
    const std::string tag = entityTag(file, size);
    // Build outputs keep their names from one build to the next, so a browser always asks
    // again and gets a 304 while the file is unchanged.
    answer.mHeaders = {{"Cache-Control", "no-cache"}, {"ETag", tag}, {"X-Content-Type-Options", "nosniff"}};
    // The comparison is exact, quotes included; any other value gets the full file. The 304
    // carries the headers set above but no body.
    if (ifNoneMatch && *ifNoneMatch == tag) {
        answer.mStatus = 304;
        return answer;
    }
    // The type comes from the resolved file, so for a link it is the target's extension that
    // counts.
    answer.mContentType = webMimeType(file);
    answer.mBody.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return answer;
}

} // namespace velmora::profilesvc
