// Pictures of the private-table dialogs and of the result screen's countdown as a person
// sees them, drawn by the software renderer over a running table: the room code large and
// gold on the share dialog, the join dialog's typed digits and its Join button greyed
// until the fourth digit, and the countdown's words white and its seconds gold with no
// markup on screen. Set VELMORA_KEEP_SCREENSHOTS to a folder to keep the pictures.
#include "PictureCheck.h"
#include "TableTestSupport.h"
#include "TemporaryFolder.h"
#include "engine/Image.h"
#include "engine/TextMetrics.h"
#include "scenes/art/GameArt.h"
#include "scenes/art/TextColours.h"
#include "core/GameMode.h"
#include "ui/JoinRoomDialog.h"
#include "ui/ResultScreen.h"
#include "ui/ShareRoomCodeDialog.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

using engine::Vector2;

constexpr int COLOUR_TOLERANCE = 30;

Vector2 flat(engine::Vector3 position) {
    return {position.x, position.y};
}

// The box (left, right, bottom, top) of the points of a rectangle that `counts`, looked at
// every `step` units; empty (left > right) when none does.
struct InkBox {
    float mLeft = 1e9f, mRight = -1e9f, mBottom = 1e9f, mTop = -1e9f;
    int mCount = 0;
    float width() const { return mRight - mLeft; }
    float height() const { return mTop - mBottom; }
};

template <typename Counts>
InkBox inkIn(const Screenshot& shot, Vector2 centre, Vector2 size, Counts counts,
             float step = 1.0f) {
    InkBox box;
    for (float x = centre.x - size.x / 2; x <= centre.x + size.x / 2; x += step) {
        for (float y = centre.y - size.y / 2; y <= centre.y + size.y / 2; y += step) {
            if (counts(shot.at({x, y}))) {
                box.mLeft = std::min(box.mLeft, x);
                box.mRight = std::max(box.mRight, x);
                box.mBottom = std::min(box.mBottom, y);
                box.mTop = std::max(box.mTop, y);
                ++box.mCount;
            }
        }
    }
    return box;
}

bool isGold(Pixel pixel) {
    const engine::Color gold = scenes::art::HIGHLIGHT_TEXT;
    return isNear(pixel, Pixel{gold.r, gold.g, gold.b, 255}, 40);
}

bool isWhite(Pixel pixel) {
    return pixel.r > 215 && pixel.g > 215 && pixel.b > 215;
}

class DialogPictures : public ::testing::Test {
protected:
    DialogPictures() : scenario(4, 5) { scenes::art::registerGameArt(scenario.app()); }

    template <typename T> T& dialog() { return *scenario.table().object().getComponent<T>(); }

    Screenshot screenshot(const std::string& name) { return takeScreenshot(scenario.app(), folder.path() / name); }

    void tap(const engine::SceneObject& object) {
        scenario.backend().tap(flat(object.position()));
        scenario.app().step();
    }

    // The button's face just inside its left end (clear of its caption), as the art paints it
    // under `tint`, and as the picture shows it.
    std::pair<Pixel, Pixel> buttonFace(const Screenshot& shot, const engine::SceneObject& button,
                                       engine::Color tint) {
        const Vector2 at{flat(button.position()).x - button.size().x / 2.0f + 18.0f,
                         flat(button.position()).y};
        return {spritePixel(spriteOf(scenario.app(), button), 0.5f, 0.5f, tint),
                shot.average(at, 4.0f)};
    }

    TemporaryFolder folder;
    TableScenario scenario;
};

TEST_F(DialogPictures, TheShareDialogShowsTheRoomCodeLargeAndGold) {
    ShareRoomCodeDialog& share = dialog<ShareRoomCodeDialog>();
    scenario.table().mDialogBG->setActive(true); // as the table shows it
    share.show("", "4821");
    scenario.runFor(0.5);
    const Screenshot shot = screenshot("share-code.png");

    const engine::SceneObject& panel = *share.mDialog;
    ASSERT_NEAR(panel.position().y, 0.0f, 0.01f) << "the panel has slid in";
    // The panel's own face beside the texts.
    const Vector2 beside{-420.0f, 150.0f};
    const float fx = 0.5f + beside.x / panel.size().x;
    const float fy = 0.5f - beside.y / panel.size().y;
    const Pixel face = spritePixel(spriteOf(scenario.app(), panel), fx, fy);
    EXPECT_TRUE(isNear(shot.average(beside, 3.0f), face, COLOUR_TOLERANCE))
        << shot.average(beside, 3.0f) << " is not the panel's " << face;

    // Four gold digits, each over a hundred units tall: readable across a room.
    const Vector2 code = flat(share.mMessage->object().position());
    const InkBox ink = inkIn(shot, code, {900.0f, 240.0f}, isGold);
    EXPECT_GE(ink.height(), 100.0f);
    EXPECT_GE(ink.width(), 300.0f);
    EXPECT_LE(ink.width(), 600.0f);
    EXPECT_NEAR((ink.mLeft + ink.mRight) / 2.0f, code.x, 20.0f) << "the code is centred";

    for (const char* name : {"shareButton", "joinButton"}) {
        SCOPED_TRACE(name);
        const auto [expected, seen] = buttonFace(shot, *panel.find(name), {});
        EXPECT_TRUE(isNear(seen, expected, COLOUR_TOLERANCE))
            << seen << " is not the button's " << expected;
    }
}

TEST_F(DialogPictures, TheJoinDialogShowsTheTypedDigitsAndGreysJoinUntilTheFourth) {
    JoinRoomDialog& join = dialog<JoinRoomDialog>();
    join.show();
    scenario.runFor(0.5);
    const engine::SceneObject& panel = *join.mDialog;
    for (const char* key : {"keypad/key1", "keypad/key2", "keypad/key3"}) {
        tap(*panel.find(key));
    }
    const Screenshot three = screenshot("join-three-digits.png");
    const engine::SceneObject& button = join.mJoinRoomBtn->object();
    const engine::SceneObject& box = join.mRoomCodeInput->object();
    const InkBox typed = inkIn(three, flat(box.position()), box.size(), isGold);
    EXPECT_GE(typed.height(), 50.0f) << "the typed digits show in the field";
    {
        const auto [greyed, seen] = buttonFace(three, button, JoinRoomDialog::DISABLED_TINT);
        EXPECT_TRUE(isNear(seen, greyed, COLOUR_TOLERANCE))
            << seen << " is not the greyed Join " << greyed;
    }
    for (const char* key : {"keypad/key5", "keypad/key0", "keypad/keyDelete"}) {
        SCOPED_TRACE(key);
        const auto [expected, seen] = buttonFace(three, *panel.find(key), {});
        EXPECT_TRUE(isNear(seen, expected, COLOUR_TOLERANCE))
            << seen << " is not the key's " << expected;
    }

    tap(*panel.find("keypad/key4"));
    const Screenshot four = screenshot("join-four-digits.png");
    const InkBox typedFour = inkIn(four, flat(box.position()), box.size(), isGold);
    EXPECT_GT(typedFour.width(), typed.width() * 1.2f) << "a fourth digit shows";
    const auto [enabled, seen] = buttonFace(four, button, {});
    EXPECT_TRUE(isNear(seen, enabled, COLOUR_TOLERANCE))
        << seen << " is not the enabled Join " << enabled;
    EXPECT_FALSE(isNear(enabled, buttonFace(four, button, JoinRoomDialog::DISABLED_TINT).first, 10))
        << "enabled and greyed Join cannot be told apart";
}

TEST_F(DialogPictures, TheCountdownLineShowsItsColoursAndNoMarkup) {
    ResultScreen& results = *scenario.table().mResultScreen;
    results.setPlayers({});
    results.prepareTable(GameMode::MULTIPLAYER);
    scenario.runFor(1.2); // one second gone: 19 left
    ASSERT_EQ(results.mNewGameText->mText, results.timerText + "19");
    const Screenshot shot = screenshot("countdown.png");

    const Vector2 line = flat(results.mNewGameText->object().position());
    const Vector2 area{1400.0f, 70.0f};
    const InkBox all = inkIn(shot, line, area, [](Pixel p) { return isWhite(p) || isGold(p); });
    const InkBox words = inkIn(shot, line, area, isWhite);
    const InkBox seconds = inkIn(shot, line, area, isGold);
    ASSERT_GT(words.mCount, 0);
    ASSERT_GT(seconds.mCount, 0);
    EXPECT_LT(words.mRight, seconds.mLeft) << "white words, then the gold seconds";

    // As wide as the words and the number, not as the text with its tags.
    engine::TextMetrics metrics(scenario.app().log());
    const float plain = metrics.measure(" NEW GAME BEGINS IN 19", 40.0f, false).x;
    const float raw = metrics.measure(results.timerText + "19", 40.0f, false).x;
    ASSERT_GT(plain, 0.0f);
    EXPECT_LE(all.width(), plain + 4.0f);
    EXPECT_GE(all.width(), plain * 0.8f);
    EXPECT_LT(plain, raw * 0.75f);
}

} // namespace
} // namespace velmora::testing
