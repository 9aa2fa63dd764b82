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

class ProfileImportTest : public ServicesFixture {
protected:
    // Writes in binary mode so that CRLF, byte order marks and picture data reach the disk
    // unchanged. The stream closes at the end of its statement, so the file can be read as soon as
    // this returns.
    std::filesystem::path writeFile(const std::string& name, const std::string& text) {
        const std::filesystem::path file = folder() / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Makes a PNG of one uniform colour with four bytes per pixel. The cast makes the whole
    // multiplication run in size_t. The bytes go into the string by iterators, so zero bytes
    // within do not cut it short.
    void writePicture(const std::string& name, int width, int height) {
        const profilesvc::Bytes png = profilesvc::encodePng(
            {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 90)});
        writeFile(name, std::string(png.begin(), png.end()));
    }
    // Opens the same database that a server started with the default options uses, which is how
    // imported profiles come to be served.
    ProfileStore openStore() {
        std::string problem;
        auto store = ProfileStore::openForWriting(defaultOptions().mDatabase, problem);
        EXPECT_TRUE(store) << problem;
        return std::move(*store);
    }
};

TEST_F(ProfileImportTest, AddsEveryRowWithItsAvatarAndTheServiceHandsThemOut) {
    writePicture("asha.png", 300, 200);
    // The rows hold a comma inside quotes, spaces around a number, doubled quotes that stand for
    // one, and an empty score and avatar. The blank line at the end is not a profile, so three are
    // added, not four.
    const auto csv = writeFile("people.csv", "name,score,avatar\r\n"
                                             "Asha,1200,asha.png\r\n"
                                             "\"Ruiz, Bela\",  75 ,https://pictures.example.org/b.jpg\r\n"
                                             "\"Caro \"\"the card\"\"\",,\r\n"
                                             "\r\n");
    ProfileStore store = openStore();
    const profilesvc::ImportReport report = profilesvc::importProfiles(store, csv);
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
    // The players are drawn at random and one answer may lack some of them, so answers are
    // gathered by name until all three have been seen, for at most 30 rounds.
    for (int round = 0; round < 30 && avatars.size() < 3; ++round) {
        const json answer = get("/webserver/Rummy_Server.php?command=getRandomPlayers&id=0").json();
        for (const json& player : answer["Profiles"]["player"]) {
            avatars[player["name"]] = player["avatarUrl"];
        }
    }
    // A web address is handed out as it was written; the file picture below is fetched from this
    // service instead.
    EXPECT_EQ(avatars["Ruiz, Bela"], "https://pictures.example.org/b.jpg");
    EXPECT_EQ(avatars["Caro \"the card\""], "");
    // The 300 x 200 picture asked for at half its height comes back at half its width, 150.
    const profilesvc::Picture stored = get(avatars["Asha"] + "?height=100").picture();
    EXPECT_EQ(stored.mWidth, 150);
    EXPECT_EQ(stored.mHeight, 100);
}

// An import is all or nothing: good rows ahead of the bad one must not stay behind either.
TEST_F(ProfileImportTest, AFileWithABadRowImportsNothingAndNamesTheLine) {
    writePicture("good.png", 10, 10);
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
        // The database is the same file for all cases, so a row left behind by one of them would
        // show up in the count of those after it too.
        ProfileStore store = openStore();
        const profilesvc::ImportReport report = profilesvc::importProfiles(store, csv);
        ASSERT_FALSE(report.ok());
        EXPECT_EQ(report.mAdded, 0);
        EXPECT_NE(report.mProblems.front().find(bad.mLine), std::string::npos) << report.mProblems.front();
        EXPECT_EQ(store.profileCount(), 0);
    }
    // A file that does not exist is reported as a problem like any other.
    ProfileStore store = openStore();
    EXPECT_FALSE(profilesvc::importProfiles(store, folder() / "absent.csv").ok());
}

// The longest name allowed is 64 characters, and this one takes 128 bytes. A limit counted in
// bytes would refuse it, and the 90 bytes of the second name as well.
TEST_F(ProfileImportTest, NamesAreCountedInCharactersAndABomIsNoPartOfTheHeader) {
    std::string eAcute;
    for (int i = 0; i < 64; ++i) {
        eAcute += "\u00e9"; // two bytes each: 128 bytes, 64 characters
    }
    std::string devanagari;
    for (int i = 0; i < 30; ++i) {
        devanagari += "\u0915"; // three bytes each
    }
    // The three bytes in front are the UTF-8 byte order mark. Left in place they would become part
    // of the first column's name, and "name" would not be found.
    const auto csv = writeFile("names.csv", "\xEF\xBB\xBFname,score\n" + eAcute + ",1\n" + devanagari +
                                                ",2\n\"Ruiz \u00c1lvarez\",3\n");
    ProfileStore store = openStore();
    const profilesvc::ImportReport report = profilesvc::importProfiles(store, csv);
    ASSERT_TRUE(report.ok()) << report.mProblems.front();
    std::string problem;
    const auto profiles = store.allProfiles(problem);
    ASSERT_EQ(profiles.size(), 3u);
    EXPECT_EQ(profiles[0].mName, eAcute);
    EXPECT_EQ(profiles[1].mName, devanagari);
    EXPECT_EQ(profiles[1].mScore, 2);
}

TEST_F(ProfileImportTest, NamesWithControlOrDirectionCharactersAndPicturesFromElsewhereAreRefusedByLine) {
    writePicture("good.png", 10, 10);
    // The CSV file lies in this subfolder and its pictures are looked up from there, which makes
    // the folder above an outside place.
    std::filesystem::create_directories(folder() / "people");
    const std::filesystem::path outside = folder() / "outside.png";
    // A copy of a good picture, so that where it lies is the only reason to refuse it.
    std::filesystem::copy_file(folder() / "good.png", outside);
    std::filesystem::copy_file(folder() / "good.png", folder() / "people" / "inside.png");
    // The link itself is inside the folder but leads out of it, so checking the written path alone
    // would not be enough.
    std::filesystem::create_symlink(outside, folder() / "people" / "link.png");
    // A 1 x 1 GIF and a 2 x 2 BMP: pictures the decoder reads, but not PNG or JPEG.
    const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00"
                          ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;", 43);
    std::ofstream(folder() / "people" / "still.gif", std::ios::binary) << gif;
    std::string bmp("BM", 2);
    // Thirteen numbers of four bytes after the two letters make a head of 54 bytes, and 16 bytes
    // of pixels bring the file to the 70 it states. They are written in the machine's byte order,
    // which must be little-endian to match the format.
    const std::uint32_t header[] = {70, 0, 54, 40, 2, 2, 0x00180001, 0, 16, 2835, 2835, 0, 0};
    bmp.append(reinterpret_cast<const char*>(header), sizeof header);
    bmp.append(16, '\x7f');
    std::ofstream(folder() / "people" / "flat.bmp", std::ios::binary) << bmp;

    std::string sixtyFive;
    // One character over the limit of 64.
    for (int i = 0; i < 65; ++i) {
        sixtyFive += "\u00e9";
    }
    struct Case {
        std::string mRow;
        const char* mProblem;
    };
    // The name cases cover control characters, characters that change the direction of text, and
    // bytes that are not UTF-8. The avatar cases reach outside by a relative path, an absolute
    // path and a link; "." is the folder itself and so not a file.
    const Case cases[] = {
        {sixtyFive + ",1,", "1 to 64 characters"},
        {"\"Asha\x1b[31m\",1,", "control character U+001B"},
        {"\"Asha\nBela\",1,", "control character U+000A"},
        {"\"Asha\tBela\",1,", "control character U+0009"},
        {"\"Asha\u0085\",1,", "control character U+0085"},
        {"\"gpj.\u202eAsha\",1,", "direction character U+202E"},
        {"\"Asha\u2066x\u2069\",1,", "direction character U+2066"},
        {"Asha\xff\xfe,1,", "not valid UTF-8"},
        {"Asha\xc0\xaf,1,", "not valid UTF-8"},
        {"Asha,1,../outside.png", "not a file inside the folder"},
        {"Asha,1," + outside.string(), "not a file inside the folder"},
        {"Asha,1,link.png", "not a file inside the folder"},
        {"Asha,1,.", "not a file inside the folder"},
        {"Asha,1,still.gif", "not a PNG or JPEG file"},
        {"Asha,1,flat.bmp", "not a PNG or JPEG file"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.mRow);
        const std::filesystem::path csv = folder() / "people" / "bad.csv";
        std::ofstream(csv, std::ios::binary) << "name,score,avatar\nBela,2,inside.png\n" + bad.mRow + "\n";
        ProfileStore store = openStore();
        const profilesvc::ImportReport report = profilesvc::importProfiles(store, csv);
        // Exactly one problem: the good row adds none, and a bad row is not reported twice.
        ASSERT_EQ(report.mProblems.size(), 1u);
        // Searching backwards from position 0 can match only at the very start, so the message has
        // to begin with the line.
        EXPECT_EQ(report.mProblems.front().rfind("line 3: ", 0), 0u) << report.mProblems.front();
        EXPECT_NE(report.mProblems.front().find(bad.mProblem), std::string::npos) << report.mProblems.front();
        EXPECT_EQ(store.profileCount(), 0);
    }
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
