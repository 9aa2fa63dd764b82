// A fresh folder under the system's temporary folder for one test, removed afterwards.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace velmora::testing {

class TemporaryFolder {
public:
    // `prefix` starts the folder's name, so a left-over folder tells which tests made it.
    explicit TemporaryFolder(const std::string& prefix = "velmora-test-") {
        std::random_device entropy;
        mPath = std::filesystem::temp_directory_path() /
                (prefix + std::to_string(entropy()) + std::to_string(entropy()));
        std::filesystem::create_directories(mPath);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

} // namespace velmora::testing
