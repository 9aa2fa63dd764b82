/*
 * Replaces a file by filling a temporary, flushing it and renaming it over the target; I/O
 * failures come back as a message or an empty optional. The trial in checkWritable and the real
 * write share openTemporary, so both meet the same folder and open errors. The temporary's name
 * depends on the target alone, so two writes to one target must not overlap.
 */
#include "engine/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace velmora::engine {

namespace {

// Reads errno, so it must run before any other system call can overwrite it; the callers build
// their message ahead of close and unlink.
std::string describeErrno(std::string_view step, const std::filesystem::path& path) {
    return std::string(step) + " " + path.string() + ": " + std::strerror(errno);
}

// Flushes a folder's entry list, so the rename itself survives a power cut.
void syncFolder(const std::filesystem::path& folder) {
    // A target such as "a.json" has an empty parent path, which stands for the current folder.
    int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    // Failure is ignored here, because the rename has already taken place.
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// Creates the missing parent folders of `target` and opens its temporary file for writing,
// emptied; on failure a message naming the step.
std::optional<std::string> openTemporary(const std::filesystem::path& target, int& descriptor) {
    if (target.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(target.parent_path(), error);
        if (error) {
            return "cannot create folder " + target.parent_path().string() + ": " + error.message();
        }
    }
    const std::filesystem::path temporary = temporaryPathFor(target);
    // O_TRUNC discards what an interrupted write may have left under this name.
    descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return describeErrno("cannot create", temporary);
    }
    return std::nullopt;
}

} // namespace

bool fileExists(const std::filesystem::path& path) {
    std::error_code ignored;
    // The overload with an error code doesn't throw; a path that cannot be examined counts as
    // missing.
    return std::filesystem::exists(path, ignored);
}

std::optional<std::string> renameFile(const std::filesystem::path& from,
                                      const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error) {
        return error.message();
    }
    return std::nullopt;
}

std::filesystem::path temporaryPathFor(const std::filesystem::path& target) {
    std::filesystem::path temporary = target;
    // Appends to the file name, "a.json" becoming "a.json.tmp", so the temporary stays in the
    // target's folder, as rename cannot cross file systems.
    temporary += ".tmp";
    return temporary;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::ostringstream content;
    // An empty file sets failbit on content, not on stream, so it still yields an empty string
    // rather than nothing.
    content << stream.rdbuf();
    if (stream.bad()) {
        return std::nullopt;
    }
    return content.str();
}

std::optional<std::string> checkWritable(const std::filesystem::path& target) {
    int descriptor = -1;
    if (auto problem = openTemporary(target, descriptor)) {
        return problem;
    }
    ::close(descriptor);
    ::unlink(temporaryPathFor(target).c_str());
    return std::nullopt;
}

std::optional<std::string> writeFileAtomically(const std::filesystem::path& target,
                                               std::string_view content) {
    int descriptor = -1;
    if (auto problem = openTemporary(target, descriptor)) {
        return problem;
    }
    const std::filesystem::path temporary = temporaryPathFor(target);
    const char* data = content.data();
    std::size_t remaining = content.size();
    // write may take only part: of 10000 bytes, 4096 written leaves 5904 for the next pass. Empty
    // content skips the loop and produces an empty file.
    while (remaining > 0) {
        ssize_t written = ::write(descriptor, data, remaining);
        if (written < 0) {
            // Interrupted by a signal before anything was written, so the same range is tried
            // again.
            if (errno == EINTR) {
                continue;
            }
            std::string message = describeErrno("cannot write", temporary);
            ::close(descriptor);
            ::unlink(temporary.c_str());
            return message;
        }
        data += written;
        remaining -= static_cast<std::size_t>(written);
    }
    // Must precede the rename, or a power cut could leave the new name on data that never reached
    // the disk.
    if (::fsync(descriptor) != 0) {
        std::string message = describeErrno("cannot flush", temporary);
        ::close(descriptor);
        ::unlink(temporary.c_str());
        return message;
    }
    ::close(descriptor);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        std::string message = describeErrno("cannot replace", target);
        ::unlink(temporary.c_str());
        return message;
    }
    syncFolder(target.parent_path());
    return std::nullopt;
}

} // namespace velmora::engine
