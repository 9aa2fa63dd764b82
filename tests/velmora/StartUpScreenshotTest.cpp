// Pictures of what a player meets on starting the game: the hint that progress cannot be
// saved lies clear of the chips and the profile, a preferences file that could not be read
// is told of once, an online table whose game service is out of reach says so and offers
// the computer, and an upright screen is asked to be turned. Set VELMORA_KEEP_SCREENSHOTS to
// a folder to keep the pictures.
#include "LoopbackPorts.h"
#include "PictureCheck.h"
#include "TemporaryFolder.h"

#include "engine/App.h"
#include "engine/AtomicFile.h"
#include "engine/TextLabel.h"
#include "engine/headless/HeadlessBackend.h"
#include "profile/GameContext.h"
#include "scenes/GameScene4P.h"
#include "scenes/TitleScene.h"
#include "scenes/art/GameArt.h"
#include "table/GameManager.h"
#include "ui/ResultDialog.h"
#include "ui/SaveProblemHint.h"
#include "ui/TurnDeviceHint.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

using engine::Vector2;

std::string textOf(const engine::SceneObject& object) {
    const engine::SceneObject* text = object.find("text");
    return text != nullptr ? text->getComponent<engine::TextLabel>()->mText : std::string();
}

class StartUp : public ::testing::Test {
protected:
    StartUp() {
        mApp.log().setEnabled(false);
        mApp.random().seed(3);
        mApp.settings().set("probe.address", "http://127.0.0.1:9/");
        scenes::art::registerGameArt(mApp);
        scenes::registerTitleScene(mApp);
        scenes::registerGameScene4P(mApp);
    }

    void useDataFolder(const std::filesystem::path& folder) { mApp.setDataFolder(folder); }

    Screenshot screenshot(const std::string& name, int width = 1920, int height = 1080) {
        const auto file = mFolder.path() / name;
        EXPECT_FALSE(engine::saveScreenshot(mApp, file));
        const Vector2 canvas = engine::sceneCanvasSize(
            mApp.scene(), {static_cast<float>(width), static_cast<float>(height)});
        return readScreenshot(file, width, height, canvas);
    }

    engine::SceneObject& find(const std::string& path) {
        engine::SceneObject* found = mApp.scene().find(path);
        if (found == nullptr) {
            throw std::runtime_error("no " + path);
        }
        return *found;
    }

    TemporaryFolder mFolder;
    engine::App mApp{"start-up"};
};

TEST_F(StartUp, TheHintThatNothingCanBeSavedLiesClearOfTheChipsAndTheProfile) {
    // A plain file where the data folder should be, as with --data-dir /dev/null.
    const std::filesystem::path data = mFolder.path() / "data";
    ASSERT_FALSE(engine::writeFileAtomically(data, "not a folder"));
    useDataFolder(data);
    mApp.loadScene(scenes::TITLE_SCENE);
    mApp.runFor(0.5);
    screenshot("title-read-only-folder.png");
    const engine::SceneObject& hint = find("Canvas/SaveProblemHint");
    ASSERT_TRUE(hint.activeInHierarchy());
    EXPECT_EQ(textOf(hint), SaveProblemHint::TEXT);
    for (const char* name : {"Canvas/CoinPanel", "Canvas/LocalPlayerProfile/profileMask",
                             "Canvas/LocalPlayerProfile/namebg", "Canvas/LocalPlayerProfile/scorebg",
                             "Canvas/PlayComputerButton", "Canvas/PlayOnlineButton", "Canvas/PlayFriendsButton"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(rectangleOf(hint).overlaps(rectangleOf(find(name)))) << "the hint covers it";
    }
}

TEST_F(StartUp, APreferencesFileThatCannotBeReadIsToldOfOnce) {
    const std::filesystem::path data = mFolder.path() / "data";
    std::filesystem::create_directories(data);
    ASSERT_FALSE(engine::writeFileAtomically(data / "preferences.json", "{\"chips\": 12"));
    useDataFolder(data);
    mApp.loadScene(scenes::TITLE_SCENE);
    mApp.runFor(0.5);
    screenshot("title-unreadable-preferences.png");
    const engine::SceneObject& hint = find("Canvas/SaveProblemHint");
    ASSERT_TRUE(hint.activeInHierarchy()) << "nothing on screen says the saved progress was lost";
    EXPECT_EQ(textOf(hint), SaveProblemHint::UNREADABLE_TEXT);
    EXPECT_FALSE(mApp.preferences().backupFile().empty());
    EXPECT_TRUE(std::filesystem::exists(mApp.preferences().backupFile())) << "the old file is kept aside";

    mApp.runFor(SaveProblemHint::SECONDS + 0.5);
    EXPECT_FALSE(find("Canvas/SaveProblemHint").activeInHierarchy());
    // Once in the run: neither the table nor the title again says it.
    for (const char* scene : {scenes::GAME_SCENE, scenes::TITLE_SCENE}) {
        SCOPED_TRACE(scene);
        mApp.loadScene(scene);
        mApp.runFor(0.5);
        EXPECT_FALSE(find("Canvas/SaveProblemHint").activeInHierarchy());
    }
}

TEST_F(StartUp, AGameServiceOutOfReachIsNamedAndTheComputerOffered) {
    useDataFolder(mFolder.path() / "data");
    mApp.settings().set("rooms.address", "ws://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/v1");
    GameContext& shared = mApp.context<GameContext>();
    shared.mGameMode = GameMode::MULTIPLAYER;
    shared.IS_GUEST = false;
    shared.mTotalPlayers = shared.mStartingLineup = 2;
    mApp.loadScene(scenes::GAME_SCENE);
    mApp.step();
    GameManager* table = GameManager::instance(mApp);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(mApp.runUntil([&] { return table->mInfoDialog && table->mInfoDialog->isShowing; }, 20.0));
    ResultDialog* info = table->mInfoDialog.get();
    mApp.runFor(0.5);
    const Screenshot shot = screenshot("online-service-unreachable.png");
    EXPECT_EQ(info->mMessage->mText.find("Connection lost"), std::string::npos)
        << "\"" << info->mMessage->mText << "\" speaks of a game that never started";
    EXPECT_NE(info->mMessage->mText.find("game service cannot be reached"), std::string::npos);
    const engine::SceneObject* computer = info->mDialog->find("playComputerButton");
    ASSERT_NE(computer, nullptr);
    ASSERT_TRUE(computer->activeInHierarchy());
    EXPECT_FALSE(rectangleOf(*computer).overlaps(rectangleOf(*info->mOkButton)));
    const Pixel face = spritePixel(spriteOf(mApp, *computer), 0.5f, 0.5f - 32.0f / computer->size().y);
    // Above its caption, which runs nearly end to end.
    const Vector2 inside{computer->position().x, computer->position().y + 32.0f};
    EXPECT_TRUE(isNear(shot.average(inside, 3.0f), face, 30))
        << shot.average(inside, 3.0f) << " is not the button's " << face << ": the offer does not show";

    // Taken: the same seats at a table against the computer.
    mApp.headless()->tap({computer->position().x, computer->position().y});
    ASSERT_TRUE(mApp.runUntil(
        [&] {
            GameManager* now = GameManager::instance(mApp);
            return now != nullptr && now != table && now->mPlayers.size() == 2u && !now->dealing() &&
                   now->mGameBegun;
        },
        20.0));
    EXPECT_EQ(mApp.context<GameContext>().mGameMode, GameMode::OFFLINE);
    const ResultDialog* next = GameManager::instance(mApp)->mInfoDialog.get();
    EXPECT_FALSE(next != nullptr && next->isShowing);
}

TEST_F(StartUp, AnUprightScreenIsAskedToBeTurned) {
    useDataFolder(mFolder.path() / "data");
    mApp.headless()->setScreenSize({1080.0f, 2400.0f});
    GameContext& shared = mApp.context<GameContext>();
    shared.mGameMode = GameMode::OFFLINE;
    shared.mTotalPlayers = shared.mStartingLineup = 4;
    mApp.loadScene(scenes::GAME_SCENE);
    mApp.runFor(1.0);
    const Screenshot shot = screenshot("table-upright.png", 1080, 2400);
    const engine::SceneObject* panel = mApp.scene().find("Canvas/TurnDeviceHint");
    ASSERT_NE(panel, nullptr) << "nothing asks to turn the device";
    ASSERT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(textOf(*panel), TurnDeviceHint::TEXT);
    // Its words across the middle of the screen, large enough to read.
    int light = 0;
    for (int x = 40; x < 1040; x += 3) {
        for (int y = 1160; y < 1240; y += 3) {
            const Pixel pixel = shot.pixel(x, y);
            light += std::min({pixel.r, pixel.g, pixel.b}) > 200 ? 1 : 0;
        }
    }
    EXPECT_GE(light, 100) << "no words drawn across the middle";
    // The table lies under the panel: the corners show the panel, not the felt.
    const Pixel corner = shot.pixel(20, 20);
    EXPECT_LT(corner.g, corner.b) << corner << " is the felt, not the panel";

    // Turned: the table as it is.
    mApp.headless()->setScreenSize({2400.0f, 1080.0f});
    mApp.step();
    EXPECT_FALSE(panel->activeInHierarchy());
}

} // namespace
} // namespace velmora::testing
