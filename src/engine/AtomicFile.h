// Whole-file reads and crash-safe whole-file writes. A write goes to a temporary file
// beside the target, is flushed to the disk, and then renamed over the target, so a crash
// at any moment leaves either the old file or the new one, never a torn mix.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::engine {

// The temporary file a write to `target` goes through.
std::filesystem::path temporaryPathFor(const std::filesystem::path& target);

// Returns the whole content, or nothing when the file does not exist or cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// Whether a write to `target` could take place: creates missing parent folders and makes
// and removes the temporary file a write would go through. A message naming the step that
// failed when it could not.
std::optional<std::string> checkWritable(const std::filesystem::path& target);

// Whether the file exists.
bool fileExists(const std::filesystem::path& path);

// Gives the file another name (a corrupt store kept aside); a message on failure, when
// `from` is left as it was.
std::optional<std::string> renameFile(const std::filesystem::path& from,
                                      const std::filesystem::path& to);

// Writes `content` to `target` atomically. Creates missing parent folders. On failure
// returns a message naming the step that failed and leaves any previous file untouched.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& target,
                                               std::string_view content);

} // namespace velmora::engine
