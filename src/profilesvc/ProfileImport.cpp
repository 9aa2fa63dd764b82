/*
 * Imports profiles and their pictures from a CSV file into the store in two phases. First
 * readHeader() finds the columns and readRow() checks each row, loading any local picture into
 * memory as a PendingProfile. Bad rows add one problem each to the report, and nothing is written
 * unless there are none. Then a single store transaction adds the pictures and profiles in row
 * order.
 */
#include "profilesvc/ProfileImport.h"

#include "profilesvc/Addresses.h"
#include "profilesvc/CsvReader.h"
#include "profilesvc/FolderPaths.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace velmora::profilesvc {

namespace {

// Strips spaces and tabs only; text made of nothing else becomes empty, which the callers treat as
// a missing value.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

bool readFile(const std::filesystem::path& file, std::string& contents) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    contents = buffer.str();
    // An empty file counts as read: inserting no characters sets the fail state on the string
    // buffer, not on the input stream.
    return static_cast<bool>(in) || in.eof();
}

// Content-addressed, so the same picture imported twice is stored once.
std::string pictureNameFor(const Bytes& file) {
    // Each byte is mixed in by xor and a multiplication that wraps at 64 bits. Stored pictures are
    // named by the result, so changing either constant would give the same picture a second name.
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint8_t byte : file) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    char name[24];
    std::snprintf(name, sizeof(name), "pic-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

// A row that passed its checks but is not stored yet. mPicture stays empty when the avatar is
// missing or a web address.
struct PendingProfile {
    ProfileRecord mProfile;
    std::string mPictureName; // with mPicture: a picture to store first
    Bytes mPicture;
};

// Positions of the known columns in a row, -1 for a column the header lacks. Only the name column
// is required.
struct Columns {
    int mName = -1;
    int mScore = -1;
    int mAvatar = -1;
};

// Column order and letter case are free, unknown columns are ignored, and a repeated column takes
// its last position. "Avatar, NAME ,note" gives mAvatar 0, mName 1 and mScore -1.
std::optional<Columns> readHeader(const CsvRow& header, std::string& problem) {
    Columns columns;
    for (std::size_t index = 0; index < header.mFields.size(); ++index) {
        std::string name = trimmed(header.mFields[index]);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        int* slot = name == "name" ? &columns.mName : name == "score" ? &columns.mScore
                  : name == "avatar" ? &columns.mAvatar : nullptr;
        if (slot) {
            *slot = static_cast<int>(index);
        }
    }
    if (columns.mName < 0) {
        problem = "line " + std::to_string(header.mLine) + ": the first row must name the columns (name, score, avatar)";
        return std::nullopt;
    }
    return columns;
}

// An absent column and a row too short to reach it both read as empty, so optional fields can be
// left off the end of a row.
std::string fieldAt(const CsvRow& row, int column) {
    return column >= 0 && static_cast<std::size_t>(column) < row.mFields.size()
               ? trimmed(row.mFields[static_cast<std::size_t>(column)])
               : std::string();
}

// Returns nothing and sets `problem` at the first fault in the row. It touches only memory and the
// picture file, never the store.
std::optional<PendingProfile> readRow(const CsvRow& row, const Columns& columns,
                                      const std::filesystem::path& folder, std::string& problem) {
    PendingProfile pending;
    pending.mProfile.mName = fieldAt(row, columns.mName);
    if (auto refused = nameProblem(pending.mProfile.mName)) {
        problem = *refused;
        return std::nullopt;
    }
    const std::string score = fieldAt(row, columns.mScore);
    // A blank score is no error; the record keeps its default.
    if (!score.empty()) {
        const auto [end, error] = std::from_chars(score.data(), score.data() + score.size(), pending.mProfile.mScore);
        // The end check refuses trailing text: "12x" parses as 12 but stops at the x.
        if (error != std::errc() || end != score.data() + score.size()) {
            problem = "score '" + score + "' is not a whole number";
            return std::nullopt;
        }
    }
    const std::string avatar = fieldAt(row, columns.mAvatar);
    if (avatar.empty()) {
        return pending;
    }
    if (avatar.size() > MAX_ADDRESS_LENGTH) {
        problem = "avatar longer than " + std::to_string(MAX_ADDRESS_LENGTH) + " characters";
        return std::nullopt;
    }
    if (isWebAddress(avatar)) {
        pending.mProfile.mAvatar = avatar;
        return pending;
    }
    // Resolved with its links, so neither "../", an absolute path nor a link can reach a
    // file outside the folder (it would be stored and served to everyone).
    const auto file = regularFileInside(folder, avatar);
    if (!file) {
        problem = "the picture " + avatar + " is not a file inside the folder of the CSV file";
        return std::nullopt;
    }
    std::string contents;
    if (!readFile(*file, contents)) {
        problem = "cannot read the picture " + file->string();
        return std::nullopt;
    }
    pending.mPicture.assign(contents.begin(), contents.end());
    const std::string type = pictureMimeType(pending.mPicture);
    if (type != "image/png" && type != "image/jpeg") {
        problem = file->string() + ": not a PNG or JPEG file";
        return std::nullopt;
    }
    std::string pictureProblem;
    // Decoded only to prove that it can be; the pixels are dropped and the file's own bytes are
    // what gets stored.
    if (!decodePicture(pending.mPicture, pictureProblem)) {
        problem = file->string() + ": " + pictureProblem;
        return std::nullopt;
    }
    pending.mPictureName = pictureNameFor(pending.mPicture);
    // From here the avatar is the picture's stored name instead of a path, while a web address was
    // kept as written above.
    pending.mProfile.mAvatar = pending.mPictureName;
    return pending;
}

} // namespace

ImportReport importProfiles(ProfileStore& store, const std::filesystem::path& csvFile) {
    ImportReport report;
    std::string text;
    if (!readFile(csvFile, text)) {
        report.mProblems.push_back("cannot read " + csvFile.string());
        return report;
    }
    std::string problem;
    const auto rows = readCsv(text, problem);
    if (!rows) {
        report.mProblems.push_back(problem);
        return report;
    }
    if (rows->empty()) {
        report.mProblems.push_back(csvFile.string() + " holds no rows");
        return report;
    }
    const auto columns = readHeader(rows->front(), problem);
    if (!columns) {
        report.mProblems.push_back(problem);
        return report;
    }
    std::vector<PendingProfile> pending;
    // Row 0 is the header. The loop goes on after a bad row so that one run reports them all; a
    // file with only a header adds nothing and is no error.
    for (std::size_t index = 1; index < rows->size(); ++index) {
        const CsvRow& row = (*rows)[index];
        if (auto profile = readRow(row, *columns, csvFile.parent_path(), problem)) {
            pending.push_back(std::move(*profile));
        } else {
            report.mProblems.push_back("line " + std::to_string(row.mLine) + ": " + problem);
        }
    }
    if (!report.ok()) {
        return report;
    }
    // The lambda returns a message to signal failure and nothing for success.
    auto failed = store.transaction([&]() -> std::optional<std::string> {
        for (const PendingProfile& profile : pending) {
            if (!profile.mPicture.empty()) {
                // The picture goes in before the profile that names it. Two rows with the same
                // picture pass the same name and bytes here twice.
                if (auto stored = store.addPicture(profile.mPictureName, profile.mPicture)) {
                    return stored;
                }
            }
            std::string addProblem;
            if (!store.addProfile(profile.mProfile, addProblem)) {
                return addProblem;
            }
        }
        return std::nullopt;
    });
    if (failed) {
        report.mProblems.push_back("writing the database failed: " + *failed);
        return report;
    }
    report.mAdded = static_cast<int>(pending.size());
    return report;
}

} // namespace velmora::profilesvc
