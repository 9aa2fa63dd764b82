/*
 * Holds the ads in memory and picks one to serve. The catalogue is filled through add, either
 * directly or by addFolder, which checks each row of creatives.csv together with its picture and
 * skips a bad row with a message instead of giving up. Names are unique, so find has one answer,
 * while pick draws among those of one kind and test flag. Both return pointers into the vector,
 * which a later add can invalidate.
 */
#include "profilesvc/AdCatalogue.h"

#include "profilesvc/Addresses.h"
#include "profilesvc/CsvReader.h"

#include <fstream>
#include <sstream>

namespace velmora::profilesvc {

// The match is exact and case-sensitive: "Banner" gives nothing.
std::optional<CreativeKind> creativeKindNamed(std::string_view name) {
    if (name == "banner") {
        return CreativeKind::Banner;
    }
    if (name == "interstitial") {
        return CreativeKind::Interstitial;
    }
    if (name == "rewarded") {
        return CreativeKind::Rewarded;
    }
    return std::nullopt;
}

// A creative with a known name takes the old one's place, so a folder picture can replace one
// added earlier, and of two rows with the same file the later wins.
void AdCatalogue::add(Creative creative) {
    for (Creative& existing : mCreatives) {
        if (existing.mName == creative.mName) {
            existing = std::move(creative);
            return;
        }
    }
    mCreatives.push_back(std::move(creative));
}

// A list that cannot be opened or parsed ends the call with one message and adds nothing. After
// that each row stands alone, and rows already added stay when a later one is refused.
std::vector<std::string> AdCatalogue::addFolder(const std::filesystem::path& folder) {
    std::vector<std::string> problems;
    const std::filesystem::path listFile = folder / "creatives.csv";
    std::ifstream in(listFile, std::ios::binary);
    if (!in) {
        problems.push_back("cannot read " + listFile.string());
        return problems;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string problem;
    const auto rows = readCsv(text.str(), problem);
    if (!rows) {
        problems.push_back(listFile.string() + ": " + problem);
        return problems;
    }
    for (const CsvRow& row : *rows) {
        // Short rows read as if padded with empty fields, so a row without its last column counts
        // as a real, not a test, creative.
        const auto field = [&](std::size_t index) {
            return index < row.mFields.size() ? row.mFields[index] : std::string();
        };
        const std::string where = listFile.string() + " line " + std::to_string(row.mLine) + ": ";
        // The header is optional: a first line that does not start with "file" is read as a
        // creative.
        if (row.mLine == 1 && field(0) == "file") {
            continue; // the header
        }
        const std::string file = field(0);
        // The creative's name is the file name without its four-character suffix,
        // "spring-tournament.png" becoming "spring-tournament". The suffix must be lower case.
        const std::string name = file.ends_with(".png") ? file.substr(0, file.size() - 4) : std::string();
        // Only plain names: a listed file can never be outside the folder.
        if (!isPictureName(name)) {
            problems.push_back(where + "'" + file + "' is not a plain .png file name");
            continue;
        }
        const auto kind = creativeKindNamed(field(1));
        if (!kind) {
            problems.push_back(where + "kind must be banner, interstitial or rewarded");
            continue;
        }
        if (!isWebAddress(field(2))) {
            problems.push_back(where + "click must be an http or https address");
            continue;
        }
        if (field(3) != "" && field(3) != "0" && field(3) != "1") {
            problems.push_back(where + "test must be 0 or 1");
            continue;
        }
        // Only a regular file of the folder itself: a link could lead anywhere.
        std::error_code error;
        // symlink_status looks at the entry itself, where status would follow the link. A file
        // that does not exist has another type too and is refused here.
        if (std::filesystem::symlink_status(folder / file, error).type() != std::filesystem::file_type::regular) {
            problems.push_back(where + file + " is not a regular file in " + folder.string());
            continue;
        }
        std::ifstream pictureIn(folder / file, std::ios::binary);
        const Bytes png((std::istreambuf_iterator<char>(pictureIn)), std::istreambuf_iterator<char>());
        const auto picture = decodePicture(png, problem);
        // Decoding supplies the size, and the type check keeps other picture formats out of mPng.
        // The decoder's message is used only when decoding failed, since problem may hold an older
        // row's text.
        if (!picture || pictureMimeType(png) != "image/png") {
            problems.push_back(where + file + ": " + (picture ? "not a PNG file" : problem));
            continue;
        }
        add({name, *kind, field(3) == "1", field(2), picture->mWidth, picture->mHeight, png});
    }
    return problems;
}

const Creative* AdCatalogue::find(std::string_view name) const {
    for (const Creative& creative : mCreatives) {
        if (creative.mName == name) {
            return &creative;
        }
    }
    return nullptr;
}

// Test and real creatives never mix: when none has the requested flag the result is null, even if
// the other group has some.
const Creative* AdCatalogue::pick(CreativeKind kind, bool test, std::mt19937_64& random) const {
    std::vector<const Creative*> fitting;
    for (const Creative& creative : mCreatives) {
        if (creative.mKind == kind && creative.mTest == test) {
            fitting.push_back(&creative);
        }
    }
    if (fitting.empty()) {
        return nullptr;
    }
    // Both bounds are inclusive, so three candidates give an index from 0 to 2. With none, size()
    // - 1 would wrap round, hence the return above.
    return fitting[std::uniform_int_distribution<std::size_t>(0, fitting.size() - 1)(random)];
}

} // namespace velmora::profilesvc
