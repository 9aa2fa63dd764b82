// The table on screens of other shapes than 16:9: at 4:3 and at 20:9 the canvas takes the
// screen's shape (the felt reaches every edge instead of black bars), and the hand, the
// stock and the buttons lie inside the picture at a size that can be read. The pictures
// come from the software renderer at the headless screen's size.
#include "PictureCheck.h"
#include "TemporaryFolder.h"
#include "engine/CanvasScaler.h"
#include "engine/TextLabel.h"
#include "engine/headless/HeadlessBackend.h"
#include "profile/GameContext.h"
#include "scenes/GameScene4P.h"
#include "scenes/art/GameArt.h"
#include "table/GameManager.h"
#include "engine/Button.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora::testing {
namespace {

using engine::Vector2;

struct Shape {
    const char* mName;
    int mWidth;
    int mHeight;
    Vector2 mCanvas; // what the scene's fitting makes of it
};

class ScreenShapeTest : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        mApp.setDataFolder(mFolder.path() / "data");
        mApp.log().setEnabled(false);
        mApp.random().seed(3);
        mApp.headless()->setScreenSize(
            {static_cast<float>(GetParam().mWidth), static_cast<float>(GetParam().mHeight)});
        scenes::art::registerGameArt(mApp);
        scenes::registerGameScene4P(mApp);
        GameContext& shared = mApp.context<GameContext>();
        shared.mGameMode = GameMode::OFFLINE;
        shared.mTotalPlayers = shared.mStartingLineup = 4;
        mApp.loadScene(scenes::GAME_SCENE);
        mApp.runFor(4.0); // dealt
    }

    // The object's rectangle in picture pixels: left, top, right, bottom.
    struct Box {
        float left, top, right, bottom;
    };
    Box boxOf(const Screenshot& shot, const engine::SceneObject& object) const {
        const engine::Vector3 at = object.position();
        const engine::Vector3 scale = object.lossyScale();
        const Vector2 half{object.size().x * std::abs(scale.x) / 2.0f,
                           object.size().y * std::abs(scale.y) / 2.0f};
        const Vector2 topLeft = shot.toWindow({at.x - half.x, at.y + half.y});
        const Vector2 bottomRight = shot.toWindow({at.x + half.x, at.y - half.y});
        return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    void expectInside(const Screenshot& shot, const engine::SceneObject& object) const {
        const Box box = boxOf(shot, object);
        EXPECT_GE(box.left, 0.0f) << object.name();
        EXPECT_GE(box.top, 0.0f) << object.name();
        EXPECT_LE(box.right, static_cast<float>(shot.width())) << object.name();
        EXPECT_LE(box.bottom, static_cast<float>(shot.height())) << object.name();
    }

    TemporaryFolder mFolder;
    engine::App mApp{"screen-shape"};
};

TEST_P(ScreenShapeTest, TheTableFillsTheScreenWithEverythingInsideAndReadable) {
    const Shape& shape = GetParam();
    GameManager* table = GameManager::instance(mApp);
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(table->dealing());
    const Vector2 screen{static_cast<float>(shape.mWidth), static_cast<float>(shape.mHeight)};
    const Vector2 canvas = engine::sceneCanvasSize(mApp.scene(), screen);
    EXPECT_EQ(canvas, shape.mCanvas);

    const auto file = mFolder.path() / (std::string("table-") + shape.mName + ".png");
    ASSERT_FALSE(engine::saveScreenshot(mApp, file));
    const Screenshot shot = readScreenshot(file, shape.mWidth, shape.mHeight, canvas);
    const float pixelsPerUnit = static_cast<float>(shape.mHeight) / canvas.y;

    // The felt reaches every edge: no black bars.
    for (const auto& [x, y] : {std::pair{4, 4},
                               {shape.mWidth - 5, 4},
                               {4, shape.mHeight - 5},
                               {shape.mWidth - 5, shape.mHeight - 5},
                               {shape.mWidth / 2, 4},
                               {4, shape.mHeight / 2}}) {
        const Pixel edge = shot.pixel(x, y);
        EXPECT_GT(std::max({edge.r, edge.g, edge.b}), 25) << "black at (" << x << ", " << y << ")";
    }

    // The hand: thirteen faces inside the picture, tall enough to read.
    const engine::SceneObject* hand = mApp.scene().find("Canvas/Table/HandRoot/PlayerCards");
    ASSERT_NE(hand, nullptr);
    int cards = 0;
    for (const auto& card : hand->children()) {
        if (!card->activeInHierarchy() || card->size().y <= 0.0f) {
            continue;
        }
        ++cards;
        SCOPED_TRACE("hand card " + card->name());
        expectInside(shot, *card);
        const Box box = boxOf(shot, *card);
        EXPECT_GE(box.bottom - box.top, 120.0f) << "too small to read";
        const engine::Vector3 at = card->position();
        const Vector2 strip{at.x - card->size().x * card->lossyScale().x / 2.0f + 22.0f, at.y};
        EXPECT_TRUE(isCardWhite(shot.average(strip, 3.0f))) << "no face showing";
    }
    EXPECT_EQ(cards, GameManager::NUM_OF_CARDS);

    // The stock: inside, and a card back shows there rather than the felt or a face.
    const engine::SceneObject* stock = mApp.scene().find("Canvas/Table/Deck");
    ASSERT_NE(stock, nullptr);
    expectInside(shot, *stock);
    // A quarter of the way into the card, clear of the back's emblem: the back's blue.
    const Vector2 quarter{stock->position().x - stock->size().x / 4.0f,
                          stock->position().y + stock->size().y / 4.0f};
    const Pixel back = shot.average(quarter, 4.0f);
    EXPECT_GT(back.b, back.r + 40) << back << " is not a card back";
    EXPECT_GT(back.b, back.g + 20) << back << " is not a card back";

    // Every button of the table, shown now or later in the game: inside, with a caption
    // of a readable size; the one shown after the deal shows its face.
    const engine::SceneObject* felt = mApp.scene().find("Canvas/Table");
    ASSERT_NE(felt, nullptr);
    int buttons = 0;
    for (const auto& child : felt->children()) {
        if (child->getComponent<engine::Button>() == nullptr) {
            continue;
        }
        ++buttons;
        SCOPED_TRACE("button " + child->name());
        expectInside(shot, *child);
        if (const engine::SceneObject* caption = child->find("label")) {
            const auto* text = caption->getComponent<engine::TextLabel>();
            EXPECT_GE(text->mFontSize * pixelsPerUnit, 24.0f) << "caption too small to read";
        }
    }
    EXPECT_EQ(buttons, 7) << "sort, hint, group, show, declare, deal and the sound toggle";
    const engine::SceneObject* sound = felt->find("SoundToggle");
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->activeInHierarchy());
    const Box box = boxOf(shot, *sound);
    EXPECT_GE(box.right - box.left, 48.0f) << "the sound toggle is too small to find";
    EXPECT_TRUE(
        isCardWhite(shot.average({sound->position().x - 10.0f, sound->position().y}, 2.0f)) ||
        !isNear(shot.average({sound->position().x, sound->position().y}, 3.0f),
                shot.pixel(4, shape.mHeight / 2), 20))
        << "the sound toggle does not show";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapeTest,
                         ::testing::Values(Shape{"4x3", 1440, 1080, {1920.0f, 1440.0f}},
                                           Shape{"20x9", 2400, 1080, {2400.0f, 1080.0f}}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::string("Screen") + info.param.mName;
                         });

} // namespace
} // namespace velmora::testing
