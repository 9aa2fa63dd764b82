// Adds profiles from a CSV file to a profile database. The first row names the columns:
// "name" (required, see NameText.h), "score" (a whole number, 0 when empty) and "avatar"
// (empty, an http or https address, or a PNG or JPEG file inside the CSV file's folder,
// which is stored in the database). Every row is checked first; one bad row and nothing is added, so an
// import never leaves half a file behind.
#pragma once

#include "profilesvc/NameText.h"
#include "profilesvc/ProfileStore.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::profilesvc {

inline constexpr std::size_t MAX_ADDRESS_LENGTH = 512;

struct ImportReport {
    int mAdded = 0;
    std::vector<std::string> mProblems; // "line 4: score is not a whole number", ...

    bool ok() const { return mProblems.empty(); }
};

ImportReport importProfiles(ProfileStore& store, const std::filesystem::path& csvFile);

} // namespace velmora::profilesvc
