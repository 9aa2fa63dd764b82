// The profile database: who the service hands out (name, score, avatar) and the avatar
// pictures it serves. Written only by seeding and by the import command; the running
// service opens it read-only, so any number of copies of the file serve the same answers.
#pragma once

#include "profilesvc/Database.h"
#include "profilesvc/Picture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::profilesvc {

struct ProfileRecord {
    std::int64_t mId = 0;
    std::string mName;
    std::int64_t mScore = 0;
    // The avatar: a picture of this database by name, an outside http(s) address, or empty.
    std::string mAvatar;
};

class ProfileStore {
public:
    // Opens the file for writing, creating it and its tables when absent.
    static std::optional<ProfileStore> openForWriting(const std::filesystem::path& file,
                                                      std::string& problem);
    // Opens an existing file for reading only.
    static std::optional<ProfileStore> openForReading(const std::filesystem::path& file,
                                                      std::string& problem);

    std::int64_t profileCount();

    // Both need a store opened for writing; inside transaction() they are all-or-nothing.
    std::optional<std::string> addPicture(const std::string& name, const Bytes& file);
    std::optional<std::int64_t> addProfile(const ProfileRecord& profile, std::string& problem);
    std::optional<std::string> transaction(const std::function<std::optional<std::string>()>& work);

    std::vector<ProfileRecord> allProfiles(std::string& problem);
    // The stored file of a picture, or nothing when there is no such picture.
    std::optional<Bytes> picture(const std::string& name, std::string& problem);

    // Folds the write-ahead log into the file (after writing, before copying the file).
    std::optional<std::string> checkpoint() { return mDatabase.checkpoint(); }

private:
    explicit ProfileStore(Database database) : mDatabase(std::move(database)) {}

    Database mDatabase;
};

} // namespace velmora::profilesvc
