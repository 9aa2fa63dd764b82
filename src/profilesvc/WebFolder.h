// The built browser page served from a folder (`--web DIR`) under /play/: the files with
// their MIME types (WebAssembly as application/wasm, which browsers require to compile it
// while it streams in), an entity tag so a browser revalidates instead of downloading the
// same build again, and index.html for a folder. No request leaves the folder: dot parts,
// hidden names and symbolic links that lead outside are refused.
#pragma once

#include "profilesvc/HttpMessages.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::profilesvc {

inline constexpr const char* WEB_PATH = "/play/";

class WebFolder {
public:
    // Nothing, and a message, when the folder does not exist.
    static std::optional<WebFolder> open(const std::filesystem::path& folder, std::string& problem);

    // The answer for a path below /play/ ("" or "sub/" for an index, "velmora.wasm"),
    // with the request's If-None-Match, if any.
    HttpAnswer answer(std::string_view relativePath, std::optional<std::string_view> ifNoneMatch) const;

    const std::filesystem::path& folder() const { return mFolder; }

private:
    explicit WebFolder(std::filesystem::path folder) : mFolder(std::move(folder)) {}

    std::filesystem::path mFolder; // canonical
};

// The Content-Type of a file by its extension; application/octet-stream when unknown.
std::string webMimeType(const std::filesystem::path& file);

} // namespace velmora::profilesvc
