// A data folder that cannot be written: the player hears of it once in a run, on a hint
// line of both scenes, and the log says why once however often the game saves.
#include "SceneAppSupport.h"
#include "TemporaryFolder.h"
#include "engine/App.h"
#include "engine/AtomicFile.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "ui/SaveProblemHint.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace velmora {
namespace {

class SaveProblemHintTest : public ::testing::Test {
protected:
    // `folder` under the temporary folder: a plain file stands where the data folder
    // should be, as with --data-dir /dev/null.
    explicit SaveProblemHintTest(bool blocked = true) {
        const std::filesystem::path data = mFolder.path() / "data";
        if (blocked) {
            EXPECT_FALSE(engine::writeFileAtomically(data, "not a folder"));
        }
        // Worker threads log too.
        mApp.log().setSink([this](engine::LogLevel, std::string_view line) {
            const std::lock_guard<std::mutex> lock(mLinesLock);
            mLines.emplace_back(line);
        });
        testing::registerBothScenes(mApp, data);
    }

    void load(const char* scene) { testing::loadAndStart(mApp, scene); }
    engine::SceneObject& hint() { return *mApp.scene().find("Canvas/SaveProblemHint"); }
    std::string hintText() { return hint().find("text")->getComponent<engine::TextLabel>()->mText; }
    long linesAbout(const std::string& words) {
        const std::lock_guard<std::mutex> lock(mLinesLock);
        return std::count_if(mLines.begin(), mLines.end(), [&](const std::string& line) {
            return line.find(words) != std::string::npos;
        });
    }

    testing::TemporaryFolder mFolder;
    std::mutex mLinesLock;
    std::vector<std::string> mLines; // before the app, whose log writes to it until it goes
    engine::App mApp{"save-problem"};
};

TEST_F(SaveProblemHintTest, TheTitleSaysItOnceForTheWholeRun) {
    load(scenes::TITLE_SCENE);
    ASSERT_TRUE(hint().activeSelf());
    EXPECT_EQ(hintText(), SaveProblemHint::TEXT);
    // The background fits the measured line.
    const engine::Vector2 text = mApp.textMetrics().measure(SaveProblemHint::TEXT, 36.0f, false);
    EXPECT_EQ(hint().size(), text + Toast::MARGIN);
    mApp.runFor(SaveProblemHint::SECONDS + 0.1);
    EXPECT_FALSE(hint().activeSelf());

    // The table saves again and again; neither the screen nor the log repeats it.
    load(scenes::GAME_SCENE);
    mApp.preferences().flush();
    mApp.preferences().flush();
    mApp.runFor(1.0);
    EXPECT_FALSE(hint().activeSelf());
    load(scenes::TITLE_SCENE);
    EXPECT_FALSE(hint().activeSelf());
    EXPECT_EQ(linesAbout("cannot be written"), 1);
}

TEST_F(SaveProblemHintTest, ATableStartedDirectlySaysItBeforeAnythingIsSaved) {
    load(scenes::GAME_SCENE);
    ASSERT_TRUE(hint().activeSelf());
    EXPECT_EQ(hintText(), SaveProblemHint::TEXT);
    EXPECT_EQ(linesAbout("cannot be written"), 1);
}

class WritableFolderTest : public SaveProblemHintTest {
protected:
    WritableFolderTest() : SaveProblemHintTest(false) {}
};

TEST_F(WritableFolderTest, AWritableFolderShowsNothing) {
    load(scenes::TITLE_SCENE);
    mApp.runFor(1.0);
    EXPECT_FALSE(hint().activeSelf());
    EXPECT_EQ(linesAbout("cannot be written"), 0);
    EXPECT_TRUE(std::filesystem::exists(mFolder.path() / "data" / "preferences.json"));
}

} // namespace
} // namespace velmora
