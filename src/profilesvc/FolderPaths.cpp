/*
 * Resolves a path with its links and accepts it only if the result still lies under the folder.
 */
#include "profilesvc/FolderPaths.h"

#include <algorithm>

namespace velmora::profilesvc {

bool isInsideFolder(const std::filesystem::path& canonicalFile, const std::filesystem::path& canonicalFolder) {
    // Compares whole path parts, not characters: /a/pics/x.png is inside /a/pics, /a/pics2/x.png
    // is not. The folder itself counts as inside.
    const auto [end, ignored] =
        std::mismatch(canonicalFolder.begin(), canonicalFolder.end(), canonicalFile.begin(), canonicalFile.end());
    return end == canonicalFolder.end();
}

std::optional<std::filesystem::path> regularFileInside(const std::filesystem::path& folder,
                                                       const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(folder.empty() ? "." : folder, error);
    // Joining an absolute path to root would replace root, so it is refused before the join.
    if (error || file.is_absolute()) {
        return std::nullopt;
    }
    std::filesystem::path resolved = std::filesystem::canonical(root / file, error);
    if (error || !isInsideFolder(resolved, root) || !std::filesystem::is_regular_file(resolved, error)) {
        return std::nullopt;
    }
    return resolved;
}

} // namespace velmora::profilesvc
