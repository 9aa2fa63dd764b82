// The remembered window size: round trip, and every kind of bad file falling back.
#include "engine/Log.h"
#include "engine/sdl/WindowSizeFile.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace velmora::engine {
namespace {

// Checks reading and writing a remembered window size against real files in a temporary folder.
// The log's sink copies its lines into mLines, so a test can tell a silent fallback to mFallback
// from one that is reported. A missing file is silent, while unusable content costs one log line.
class WindowSizeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        mLog.setSink([this](LogLevel, std::string_view line) { mLines.emplace_back(line); });
    }
    // Opening truncates the file and the temporary stream closes at the end of the statement, so a
    // following read sees just this content.
    void writeRaw(const std::string& content) { std::ofstream(mFile) << content; }

    velmora::testing::TemporaryFolder mFolder;
    // Built from mFolder, which must therefore stay declared first.
    std::filesystem::path mFile = mFolder.path() / "window.json";
    Log mLog;
    std::vector<std::string> mLines;
    const WindowSize mFallback{1280, 720};
};

TEST_F(WindowSizeFileTest, AMissingFileGivesTheDefaultQuietly) {
    EXPECT_EQ(WindowSizeFile(mFile).read(mFallback, mLog), mFallback);
    EXPECT_EQ(WindowSizeFile({}).read(mFallback, mLog), mFallback);
    EXPECT_FALSE(WindowSizeFile({}).write({800, 600})); // nowhere to remember: no error
    EXPECT_TRUE(mLines.empty());
}

TEST_F(WindowSizeFileTest, AWrittenSizeIsReadBack) {
    // Nothing here creates the inner folder, so write has to.
    const WindowSizeFile file(mFolder.path() / "deeper" / "window.json");
    ASSERT_FALSE(file.write({1600, 900}));
    EXPECT_EQ(file.read(mFallback, mLog), (WindowSize{1600, 900}));
    EXPECT_TRUE(mLines.empty());
}

TEST_F(WindowSizeFileTest, BadFilesGiveTheDefaultWithALogLine) {
    // Width 20 and height 99999999 are well-formed integers, so their range alone rejects them.
    const std::string contents[] = {
        "not json",
        "[1600, 900]",
        R"({"width": 1600})",
        R"({"width": "1600", "height": 900})",
        R"({"width": 1600.5, "height": 900})",
        R"({"width": 20, "height": 900})",
        R"({"width": 1600, "height": 99999999})",
        "",
    };
    for (const std::string& content : contents) {
        mLines.clear();
        writeRaw(content);
        EXPECT_EQ(WindowSizeFile(mFile).read(mFallback, mLog), mFallback) << content;
        EXPECT_EQ(mLines.size(), 1u) << content;
    }
}

} // namespace
} // namespace velmora::engine
