// The registry paints every sprite the built scenes ask for: the scenes are built in a
// headless app, every image in their trees is collected, and each id must be in the
// app's sprite library once the game's art is registered.
#include "engine/App.h"
#include "engine/AudioClipLibrary.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/SpriteLibrary.h"
#include "profile/GameContext.h"
#include "scenes/CardTemplate.h"
#include "scenes/GameScene4P.h"
#include "scenes/GameSceneLayout.h"
#include "scenes/ResultScreenPanel.h"
#include "scenes/art/GameArt.h"
#include "table/GameManager.h"
#include "table/TableCardFactory.h"

#if __has_include("scenes/TitleScene.h")
#include "scenes/TitleScene.h"
// Defined only when the header is there, so this file still compiles without a title scene;
// TheTitleScene then reports itself as skipped.
#define VELMORA_HAS_TITLE_SCENE 1
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace velmora::scenes::art {
namespace {

// Walks the tree depth first and adds to the caller's set, so results from several roots can be
// merged and an image used many times is checked once. Images with an empty sprite name ask for
// nothing and are left out. The walk does not ask whether an object is active, so it does not pass
// over hidden ones by itself.
void collectSprites(const engine::SceneObject& object, std::set<std::string>& ids) {
    for (const auto& component : object.components()) {
        if (const auto* image = dynamic_cast<const engine::Image*>(component.get())) {
            if (!image->mSprite.empty()) {
                ids.insert(image->mSprite);
            }
        }
    }
    for (const auto& child : object.children()) {
        collectSprites(*child, ids);
    }
}

// A snapshot of the moment: objects created after this call are not in the set, so tests build and
// step the scene first.
std::set<std::string> spritesInScene(engine::App& app) {
    std::set<std::string> ids;
    for (const auto& root : app.scene().roots()) {
        collectSprites(*root, ids);
    }
    return ids;
}

// GoogleTest makes a new fixture for each test, so each one gets its own app with the art
// registered before the test body builds a scene.
class ArtCoverage : public ::testing::Test {
protected:
    ArtCoverage() {
        mApp.log().setEnabled(false);
        mApp.random().seed(3);
        mApp.setDataFolder(std::filesystem::path(VELMORA_BINARY_DIR) / "tests" / "art" / "coverage-data");
        mReport = registerGameArt(mApp);
    }

    // An empty set would pass the loop without checking anything, so it counts as a failure.
    // ASSERT leaves just this function, not the calling test; EXPECT in the loop lets one run list
    // all the missing ids.
    void expectPainted(const std::set<std::string>& ids, const char* where) {
        ASSERT_FALSE(ids.empty()) << where;
        const auto& library = mApp.context<engine::SpriteLibrary>();
        for (const std::string& id : ids) {
            EXPECT_TRUE(library.contains(id)) << where << " draws \"" << id << "\", which is not painted";
        }
    }

    engine::App mApp{"art-coverage"};
    ArtReport mReport;
};

TEST_F(ArtCoverage, RegistersEverythingWithoutRefusals) {
    // The message is evaluated only if the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(mReport.mErrors.empty()) << mReport.mErrors.front();
    EXPECT_EQ(static_cast<std::size_t>(mReport.mSprites), mApp.context<engine::SpriteLibrary>().size());
    EXPECT_EQ(mReport.mClips, 3);
}

TEST_F(ArtCoverage, TheCardTemplateAndEveryFaceSprite) {
    engine::SceneObject& root = mApp.createObject("root");
    buildCard(root);
    std::set<std::string> ids = spritesInScene(mApp);
    // A card shows one face at a time, so the template's images cannot name all the face sprites.
    // They are taken from a default CardSprites instead; a field added there must be added to this
    // list too.
    const CardSprites faces;
    for (const std::string* id : {&faces.mHeart, &faces.mDiamond, &faces.mSpade, &faces.mClub, &faces.mHeartSmall,
                                  &faces.mDiamondSmall, &faces.mSpadeSmall, &faces.mClubSmall, &faces.mJoker,
                                  &faces.mJokerTop, &faces.mKingB, &faces.mQueenB, &faces.mJackB, &faces.mKingR,
                                  &faces.mQueenR, &faces.mJackR}) {
        ids.insert(*id);
    }
    // The table picks one of the two backs by name.
    ids.insert("CardBack01");
    ids.insert("CardBack02");
    expectPainted(ids, "the card");
}

TEST_F(ArtCoverage, TheGameScene) {
    registerGameScene4P(mApp);
    ASSERT_TRUE(mApp.loadScene(GAME_SCENE));
    mApp.step();
    std::set<std::string> ids = spritesInScene(mApp);
    // Made on demand: a result row, and the seats' pictures.
    engine::SceneObject& rows = mApp.createObject("rows");
    buildResultRow(rows);
    // The row was created after the scene had been collected, so its images need a walk of their
    // own into the same set.
    collectSprites(rows, ids);
    const GameManager* table = GameManager::instance(mApp);
    // Fatal on purpose: the lines below dereference the pointer.
    ASSERT_NE(table, nullptr);
    ids.insert(table->mProfPics.begin(), table->mProfPics.end());
    expectPainted(ids, "GameScene4P");
    const auto& clips = mApp.context<engine::AudioClipLibrary>();
    for (const std::string& clip : table->mAudioClips) {
        EXPECT_NE(clips.find(clip), nullptr) << clip;
    }
}

TEST_F(ArtCoverage, TheTitleScene) {
#ifdef VELMORA_HAS_TITLE_SCENE
    registerTitleScene(mApp);
    ASSERT_TRUE(mApp.loadScene(TITLE_SCENE));
    mApp.step();
    expectPainted(spritesInScene(mApp), "TitleScene");
#else
    GTEST_SKIP() << "the title scene has no builder yet (scenes/TitleScene.h)";
#endif
}

} // namespace
} // namespace velmora::scenes::art
