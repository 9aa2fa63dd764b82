// Whether a file lies inside a folder, for every place that serves or stores files named
// by outside input (the web page, imported avatars, creatives).
#pragma once

#include <filesystem>
#include <optional>

namespace velmora::profilesvc {

// Both resolved with their links first (std::filesystem::canonical), so no "..", absolute
// path or link can pass for a file inside.
bool isInsideFolder(const std::filesystem::path& canonicalFile, const std::filesystem::path& canonicalFolder);

// The canonical form of `file` when it exists and is a regular file inside `folder`.
std::optional<std::filesystem::path> regularFileInside(const std::filesystem::path& folder,
                                                       const std::filesystem::path& file);

} // namespace velmora::profilesvc
