// Importing profiles from CSV: the accepted forms of each column, quoted fields, pictures
// stored in the database and served from there, and files with a bad row that import
// nothing at all.
#include "ServicesFixture.h"

#include "profilesvc/CsvReader.h"
#include "profilesvc/ProfileImport.h"
#include "profilesvc/ProfileStore.h"

#include <fstream>

namespace velmora::testing {
namespace {

using nlohmann::json;
using profilesvc::ProfileStore;

// The tests write CSV and picture files into the temporary folder, import them through
// importProfiles() and check the rows in the store. The store is opened on the database path from
// defaultOptions(), the same one startServer() uses, so a test can import first and then read the
// result back over HTTP. The CSV reader is also tested alone, without store or server.
class ProfileImportTest : public ServicesFixture {
protected:
    std::filesystem::path writeFile(const std::string& name, const std::string& text) {
        const std::filesystem::path file = folder() / name;
        // Binary mode keeps "\r\n" and PNG bytes as given. The stream is a temporary, so the file
        // is flushed and closed before its path is returned. An existing file is replaced, which
        // lets the bad-row cases reuse one name.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    void writePicture(const std::string& name, int width, int height) {
        // Four bytes per pixel, so 300 x 200 needs 240,000 bytes. The cast comes first so that the
        // product is computed as size_t, not int.
        const profilesvc::Bytes png = profilesvc::encodePng(
            {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 90)});
        writeFile(name, std::string(png.begin(), png.end()));
    }
    ProfileStore openStore() {
        std::string problem;
        auto store = ProfileStore::openForWriting(defaultOptions().mDatabase, problem);
        EXPECT_TRUE(store) << problem;
        return std::move(*store);
    }
};

TEST_F(ProfileImportTest, AddsEveryRowWithItsAvatarAndTheServiceHandsThemOut) {
    writePicture("asha.png", 300, 200);
    // Each row shows another accepted form: a bare file name beside the CSV, a quoted comma,
    // spaces around a number, doubled quotes, and empty score and avatar. The blank line at the
    // end is no row, so three are added.
    const auto csv = writeFile("people.csv", "name,score,avatar\r\n"
                                             "Asha,1200,asha.png\r\n"
                                             "\"Ruiz, Bela\",  75 ,https://pictures.example.org/b.jpg\r\n"
                                             "\"Caro \"\"the card\"\"\",,\r\n"
                                             "\r\n");
    ProfileStore store = openStore();
    const profilesvc::ImportReport report = profilesvc::importProfiles(store, csv);
    // The streamed text is evaluated only when the assertion fails, so front() is not called on
    // the problems of a good report.
    ASSERT_TRUE(report.ok()) << report.mProblems.front();
    EXPECT_EQ(report.mAdded, 3);
    std::string problem;
    const auto profiles = store.allProfiles(problem);
    ASSERT_EQ(profiles.size(), 3u);
    EXPECT_EQ(profiles[1].mName, "Ruiz, Bela");
    EXPECT_EQ(profiles[1].mScore, 75);
    EXPECT_EQ(profiles[2].mName, "Caro \"the card\"");
    EXPECT_EQ(profiles[2].mAvatar, "");

    startServer();
    std::map<std::string, std::string> avatars;
    // No row has id 0, so nobody is left out as the requester. The map merges repeats by name, and
    // the loop ends once all three names have been seen.
    for (int round = 0; round < 30 && avatars.size() < 3; ++round) {
        const json answer = get("/webserver/Rummy_Server.php?command=getRandomPlayers&id=0").json();
        for (const json& player : answer["Profiles"]["player"]) {
            avatars[player["name"]] = player["avatarUrl"];
        }
    }
    EXPECT_EQ(avatars["Ruiz, Bela"], "https://pictures.example.org/b.jpg");
    EXPECT_EQ(avatars["Caro \"the card\""], "");
    // Only the height is given, so the width follows the proportions of the 300 x 200 original:
    // 100 * 300 / 200 = 150.
    const profilesvc::Picture stored = get(avatars["Asha"] + "?height=100").picture();
    EXPECT_EQ(stored.mWidth, 150);
    EXPECT_EQ(stored.mHeight, 100);
}

TEST_F(ProfileImportTest, AFileWithABadRowImportsNothingAndNamesTheLine) {
    writePicture("good.png", 10, 10);
    // The file exists and begins like a GIF but cannot be decoded, which makes it a different
    // failure from the missing picture.
    writeFile("broken.png", "GIF89a but not really");
    struct Case {
        const char* mText;
        const char* mLine; // the start of the first problem reported
    };
    const Case cases[] = {
        {"name,score\nAsha,12\nBela,lots\n", "line 3"},
        {"name,score\nAsha,12\n,5\n", "line 3"},
        {"name,score,avatar\nAsha,1,good.png\nBela,2,missing.png\n", "line 3"},
        {"name,score,avatar\nAsha,1,broken.png\n", "line 2"},
        {"name,score,avatar\nAsha,1,ftp://files.example.org/a.png\n", "line 2"},
        {"player,points\nAsha,1\n", "line 1"},
        {"name,score\nAsha,\"12\nBela,3\n", "line 2"},
        {"name,score\n\"Asha\"x,12\n", "line 2"},
        {"", ""},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.mText);
        const auto csv = writeFile("bad.csv", bad.mText);
        // Every case opens the same database again, so the count of 0 below also shows that no
        // earlier case left a row behind.
        ProfileStore store = openStore();
        const profilesvc::ImportReport report = profilesvc::importProfiles(store, csv);
        ASSERT_FALSE(report.ok());
        EXPECT_EQ(report.mAdded, 0);
        EXPECT_NE(report.mProblems.front().find(bad.mLine), std::string::npos) << report.mProblems.front();
        EXPECT_EQ(store.profileCount(), 0);
    }
    ProfileStore store = openStore();
    EXPECT_FALSE(profilesvc::importProfiles(store, folder() / "absent.csv").ok());
}

TEST(CsvReaderTest, KeepsTheLineEachRowStartsOn) {
    std::string problem;
    const auto rows = profilesvc::readCsv("a,b\n\n\"multi\nline\",c\nlast", problem);
    ASSERT_TRUE(rows) << problem;
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[1].mLine, 3);
    EXPECT_EQ((*rows)[1].mFields, (std::vector<std::string>{"multi\nline", "c"}));
    EXPECT_EQ((*rows)[2].mLine, 5);
    EXPECT_EQ((*rows)[2].mFields, (std::vector<std::string>{"last"}));
}

} // namespace
} // namespace velmora::testing
