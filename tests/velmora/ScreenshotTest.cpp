// Pictures of the game as a person sees them, made by the software renderer each run and
// checked for what must be there: the title's buttons where the scene lays them out, a
// freshly dealt hand of thirteen faces apart from the stock, the group bars of show mode in
// their meld colours, and the result screen's panel. The title and the dealt table come from
// the velmora program itself (--screenshot); show mode and the results from a table driven
// in-process. Set VELMORA_KEEP_SCREENSHOTS to a folder to keep the pictures for a look.
#include "ChildProcess.h"
#include "PictureCheck.h"
#include "TableTestSupport.h"
#include "TemporaryFolder.h"

#include "engine/Image.h"
#include "engine/TextLabel.h"
#include "scenes/GameSceneLayout.h"
#include "scenes/TitleScene.h"
#include "scenes/art/GameArt.h"
#include "table/TableTexts.h"
#include "ui/ResultScreen.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

using engine::Vector2;

constexpr double PROGRAM_DEADLINE = 120.0;
constexpr int COLOUR_TOLERANCE = 30;

// velmora --headless with `arguments`, saving the frame at `at` seconds.
Screenshot programScreenshot(const TemporaryFolder& folder, const std::string& name,
                             std::vector<std::string> arguments, double at) {
    const auto file = folder.path() / name;
    std::vector<std::string> command = {velmoraProgram(), "--headless", "--data-dir",
                                        (folder.path() / "data").string(), "--screenshot",
                                        file.string(), "--at", std::to_string(at)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    for (const std::string& setting : loopbackSettings()) {
        command.push_back(setting);
    }
    const ProgramRun run = runProgram(command, {}, PROGRAM_DEADLINE);
    EXPECT_FALSE(run.mTimedOut);
    EXPECT_EQ(run.mStatus, 0) << run.mErr;
    return readScreenshot(file);
}

Vector2 flat(engine::Vector3 position) {
    return {position.x, position.y};
}

TEST(TitleScreenshot, ThePlayButtonsShowWhereTheSceneLaysThemOut) {
    TemporaryFolder folder;
    const Screenshot shot = programScreenshot(folder, "title.png", {}, 2.0);

    // The same scene in-process tells where the buttons are and what they look like.
    engine::App app("title-layout");
    app.log().setEnabled(false);
    app.setDataFolder(folder.path() / "layout");
    app.settings().set("probe.address", "http://127.0.0.1:9/");
    scenes::art::registerGameArt(app);
    scenes::registerTitleScene(app);
    app.loadScene(scenes::TITLE_SCENE);
    app.runFor(0.1);
    for (const char* name : {"PlayComputerButton", "PlayOnlineButton", "PlayFriendsButton"}) {
        SCOPED_TRACE(name);
        const engine::SceneObject* button = app.scene().find(std::string("Canvas/") + name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->activeInHierarchy());
        const Vector2 centre = flat(button->position());
        const Vector2 size = button->size();
        const Pixel face = spritePixel(spriteOf(app, *button), 0.5f, 0.5f,
                                       button->getComponent<engine::Image>()->mColor);
        // Inside, left of the caption: the button's face; just above it: the background.
        const Vector2 inside{centre.x - size.x / 2.0f + 50.0f, centre.y};
        EXPECT_TRUE(isNear(shot.average(inside, 4.0f), face, COLOUR_TOLERANCE))
            << shot.average(inside, 4.0f) << " is not the button's " << face;
        const Vector2 above{centre.x, centre.y + size.y / 2.0f + 12.0f};
        EXPECT_FALSE(isNear(shot.at(above), face, COLOUR_TOLERANCE)) << "the button reaches above its place";
    }
}

// The card backs as the art paints them, to recognise the stock's card.
std::vector<engine::Sprite> cardBacks() {
    engine::App app("backs");
    app.log().setEnabled(false);
    scenes::art::registerCardArt(app);
    std::vector<engine::Sprite> backs;
    for (const char* id : {"CardBack01", "CardBack02"}) {
        const engine::Sprite* back = app.context<engine::SpriteLibrary>().find(id);
        EXPECT_NE(back, nullptr) << id;
        if (back != nullptr) {
            backs.push_back(*back);
        }
    }
    return backs;
}

TEST(TableScreenshot, AFreshlyDealtHandShowsThirteenFacesClearOfTheStock) {
    TemporaryFolder folder;
    const Screenshot shot = programScreenshot(
        folder, "dealt.png", {"--scene", "GameScene4P", "--mode", "offline", "--players", "4", "--seed", "3"}, 4.0);

    const Vector2 card = scenes::layout::CARD_SIZE;
    for (int slot = 0; slot < GameManager::NUM_OF_CARDS; ++slot) {
        SCOPED_TRACE("hand slot " + std::to_string(slot));
        const Vector2 centre{scenes::layout::HAND_ROOT.x + GameManager::INITIAL_POSX +
                                 static_cast<float>(GameManager::CARD_DISTANCE * slot),
                             scenes::layout::HAND_ROOT.y + GameManager::CARD_DISTANCE + 5.0f};
        // Each card shows its left part under its right neighbour: white down that strip...
        int white = 0;
        for (float dy : {-70.0f, -35.0f, 0.0f, 35.0f, 70.0f}) {
            white += isCardWhite(shot.at({centre.x - card.x / 2.0f + 25.0f, centre.y + dy})) ? 1 : 0;
        }
        EXPECT_GE(white, 3) << "no card face at this slot";
        // ...and the rank in its top left corner.
        bool ink = false;
        for (float dx = 8.0f; dx <= 50.0f && !ink; dx += 3.0f) {
            for (float dy = 10.0f; dy <= 70.0f && !ink; dy += 3.0f) {
                const Pixel pixel = shot.at({centre.x - card.x / 2.0f + dx, centre.y + card.y / 2.0f - dy});
                ink = std::min({pixel.r, pixel.g, pixel.b}) < 150;
            }
        }
        EXPECT_TRUE(ink) << "the card at this slot shows no rank";
    }
    // Around the cards the hand area shows the table, not a panel over the hand.
    const Vector2 handArea = flat(scenes::layout::HAND_ROOT + scenes::layout::DROP_AREA);
    const Vector2 handSize = scenes::layout::DROP_AREA_SIZE;
    for (const Vector2 around : {Vector2{handArea.x + handSize.x / 2.0f - 40.0f, handArea.y},
                                 Vector2{handArea.x, handArea.y - handSize.y / 2.0f + 15.0f}}) {
        EXPECT_FALSE(isCardWhite(shot.average(around, 4.0f)))
            << "the hand area is covered at (" << around.x << ", " << around.y << ")";
    }
    // The stock shows a card back all over, so no hand card lies on it.
    const std::vector<engine::Sprite> backs = cardBacks();
    ASSERT_EQ(backs.size(), 2u);
    const Vector2 stock = flat(scenes::layout::STOCK);
    for (const auto& [fx, fy] : {std::pair{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}) {
        SCOPED_TRACE("stock at " + std::to_string(fx) + ", " + std::to_string(fy));
        const Vector2 point{stock.x + (fx - 0.5f) * card.x, stock.y + (0.5f - fy) * card.y};
        const Pixel seen = shot.average(point, 6.0f);
        EXPECT_FALSE(isCardWhite(seen));
        const float half = 6.0f / card.x;
        EXPECT_TRUE(isNear(seen, spriteAverage(backs[0], fx, fy, half), COLOUR_TOLERANCE) ||
                    isNear(seen, spriteAverage(backs[1], fx, fy, half), COLOUR_TOLERANCE))
            << seen << " is neither card back";
    }
}

// A four-seat table whose local hand makes a valid show with the stock's first card.
class DrivenTable : public ::testing::Test {
protected:
    DrivenTable() : scenario(4, 3) { scenes::art::registerGameArt(scenario.app()); }

    // Shows with the drawn Qc and groups the thirteen cards in four melds.
    void showAndGroup() {
        scenario.stackShoe(TableScenario::dealOrder({VALID_HAND, LOOSE_A, LOOSE_B, LOOSE_C}, {"Qs", "8d", "Qc"}));
        scenario.drawTheStockCard();
        scenario.showAndGroupTheValidHand();
    }

    Screenshot screenshot(const std::string& name) { return takeScreenshot(scenario.app(), folder.path() / name); }

    // Each group bar shows in its meld colour at its centre and under its group's first and
    // last card; the colours in bar order.
    void expectBarsUnderGroups(const Screenshot& shot, std::vector<Pixel>& colours) {
        GameManager& table = scenario.table();
        TablePlayer& local = scenario.local();
        ASSERT_EQ(local.mPlayerMelds.size(), table.mGroupImgs.size());
        for (std::size_t index = 0; index < table.mGroupImgs.size(); ++index) {
            const engine::ObjectHandle& bar = table.mGroupImgs[index];
            SCOPED_TRACE("bar " + bar->name());
            ASSERT_TRUE(bar->activeInHierarchy());
            const Pixel expected = spritePixel(spriteOf(scenario.app(), *bar), 0.5f, 0.5f,
                                               bar->getComponent<engine::Image>()->mColor);
            const Vector2 centre = flat(bar->position());
            EXPECT_TRUE(isNear(shot.average(centre, 2.0f), expected, COLOUR_TOLERANCE))
                << "bar at (" << centre.x << ", " << centre.y << ") shows " << shot.average(centre, 2.0f)
                << ", not " << expected;
            colours.push_back(expected);
            // The bar runs under its whole group: its colour shows on the group's first and last card.
            float first = 1e9f;
            float last = -1e9f;
            for (const Card* held : local.getMeldGameObjects(local.mPlayerMelds[index])) {
                const engine::SceneObject* card = objectOf(held);
                ASSERT_NE(card, nullptr);
                first = std::min(first, card->position().x);
                last = std::max(last, card->position().x);
            }
            const float visibleStrip = -scenes::layout::CARD_SIZE.x / 2.0f + 25.0f;
            for (const float x : {first + visibleStrip, last + visibleStrip}) {
                EXPECT_TRUE(isNear(shot.average({x, centre.y}, 2.0f), expected, COLOUR_TOLERANCE))
                    << "no bar under the group's card at x " << x << " (the bar is drawn from "
                    << centre.x - bar->size().x / 2.0f << " to " << centre.x + bar->size().x / 2.0f
                    << ", the group's cards from " << first - scenes::layout::CARD_SIZE.x / 2.0f << " to "
                    << last + scenes::layout::CARD_SIZE.x / 2.0f << ")";
            }
        }
    }

    TemporaryFolder folder;
    TableScenario scenario;
};

TEST_F(DrivenTable, ShowModeDrawsEachGroupBarInItsMeldColourUnderFaceUpCards) {
    ASSERT_NO_FATAL_FAILURE(showAndGroup());
    GameManager& table = scenario.table();
    ASSERT_TRUE(table.inShowMode());
    ASSERT_EQ(table.mGroupImgs.size(), 4u);
    const Screenshot shot = screenshot("show-mode.png");
    std::vector<Pixel> colours;
    ASSERT_NO_FATAL_FAILURE(expectBarsUnderGroups(shot, colours));
    // Sequences and sets are told apart by colour.
    EXPECT_FALSE(isNear(colours[0], colours[3], COLOUR_TOLERANCE) &&
                 isNear(colours[1], colours[2], COLOUR_TOLERANCE));
    for (const Card* card : scenario.local().mCards) {
        const engine::SceneObject* object = objectOf(card);
        ASSERT_NE(object, nullptr);
        const Vector2 at = flat(object->position());
        const Vector2 strip{at.x - scenes::layout::CARD_SIZE.x / 2.0f + 25.0f, at.y - 40.0f};
        EXPECT_TRUE(isCardWhite(shot.average(strip, 3.0f))) << toNotation(*card) << " shows no face";
    }
}

TEST_F(DrivenTable, TheHintGroupsTheHandWithItsBarsAndSaysAShowIsThere) {
    scenario.stackShoe(TableScenario::dealOrder({VALID_HAND, LOOSE_A, LOOSE_B, LOOSE_C}, {"Qs", "8d", "Qc"}));
    scenario.drawTheStockCard();
    GameManager& table = scenario.table();
    scenario.tapButton(table.mHintBtn);
    scenario.runFor(1.5); // the hint banner has faded in
    ASSERT_EQ(table.mGroupImgs.size(), 4u);
    const Screenshot shot = screenshot("hint.png");
    std::vector<Pixel> colours;
    ASSERT_NO_FATAL_FAILURE(expectBarsUnderGroups(shot, colours));

    // The banner says so, in its own colour over the table, with its text drawn on it.
    const engine::SceneObject* banner = table.mHintToast.get();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->activeInHierarchy());
    const engine::SceneObject* text = banner->find("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getComponent<engine::TextLabel>()->mText, TableTexts::CAN_SHOW_NOW);
    const Vector2 centre = flat(banner->position());
    const Vector2 size = banner->size();
    // Between the text and the banner's top edge: the banner's own colour.
    const Vector2 aboveText{centre.x, centre.y + size.y / 2.0f - 12.0f};
    // The banner is see-through: its colour over the felt just above it.
    const Pixel felt = shot.average({centre.x, centre.y + size.y / 2.0f + 10.0f}, 2.0f);
    const Pixel face = over(spritePixel(spriteOf(scenario.app(), *banner), 0.5f, 12.0f / size.y,
                                        banner->getComponent<engine::Image>()->mColor),
                            felt);
    EXPECT_FALSE(isNear(face, felt, 10)) << "the banner cannot be told from the table";
    EXPECT_TRUE(isNear(shot.average(aboveText, 2.0f), face, COLOUR_TOLERANCE))
        << shot.average(aboveText, 2.0f) << " is not the banner's " << face << " (banner "
        << size.x << " x " << size.y << " at " << centre.x << ", " << centre.y << ")";
    int inked = 0;
    const Vector2 textSize = text->size();
    for (float dx = -textSize.x / 2.0f; dx <= textSize.x / 2.0f; dx += 4.0f) {
        inked += isNear(shot.at({centre.x + dx, centre.y}), face, COLOUR_TOLERANCE) ? 0 : 1;
    }
    EXPECT_GT(inked, 10) << "no text drawn across the banner";

    // The closing card is the selected one, last in the hand.
    ASSERT_EQ(table.mSelectedCards.size(), 1u);
    const Card* closing = table.mSelectedCards[0];
    EXPECT_EQ(closing, scenario.local().mCards.back());
    EXPECT_TRUE(holderOf(*closing).mSelected);
    EXPECT_TRUE(table.mShowBtn->activeInHierarchy());
}

TEST_F(DrivenTable, TheResultScreenPanelComesUpOverTheTable) {
    ASSERT_NO_FATAL_FAILURE(showAndGroup());
    GameManager& table = scenario.table();
    scenario.tapButton(table.mDeclareBtn);
    ResultScreen* results = table.mResultScreen.get();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(scenario.runUntil([&] { return results->isShowing; }, 30.0));
    scenario.runFor(1.5);
    const Screenshot shot = screenshot("results.png");

    const engine::SceneObject* panel = scenario.app().scene().find("Canvas/resultScreen");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->activeInHierarchy());
    const engine::Sprite& background = spriteOf(scenario.app(), *panel);
    // Beside the rows, top and bottom: the panel's own colour, not the table's.
    for (const auto& [x, y] : {std::pair{-900.0f, 480.0f}, {900.0f, -480.0f}, {-900.0f, 0.0f}}) {
        const float fy = 0.5f - y / 1080.0f;
        const Pixel expected = spritePixel(background, 0.5f, fy, panel->getComponent<engine::Image>()->mColor);
        EXPECT_TRUE(isNear(shot.average({x, y}, 3.0f), expected, COLOUR_TOLERANCE))
            << "(" << x << ", " << y << ") shows " << shot.average({x, y}, 3.0f) << ", not the panel's "
            << expected;
    }
    // The winner's row is marked.
    const engine::SceneObject* view = panel->find("playersView");
    ASSERT_NE(view, nullptr);
    int marked = 0;
    for (const auto& row : view->children()) {
        const engine::SceneObject* mark = row->find("winnerBg");
        if (mark == nullptr || !mark->activeInHierarchy()) {
            continue;
        }
        ++marked;
        const Vector2 at = flat(mark->position());
        const Vector2 inside{at.x + mark->size().x / 2.0f - 30.0f, at.y};
        // The mark is see-through: its colour over the panel's.
        const Pixel panelThere = spritePixel(background, 0.5f, 0.5f - inside.y / 1080.0f,
                                             panel->getComponent<engine::Image>()->mColor);
        const Pixel expected = over(spritePixel(spriteOf(scenario.app(), *mark), 0.5f, 0.5f,
                                                mark->getComponent<engine::Image>()->mColor),
                                    panelThere);
        EXPECT_TRUE(isNear(shot.average(inside, 3.0f), expected, COLOUR_TOLERANCE))
            << shot.average(inside, 3.0f) << " is not the winner mark's " << expected;
        EXPECT_FALSE(isNear(expected, panelThere, 10)) << "the mark cannot be told from the panel";
    }
    EXPECT_EQ(marked, 1);
}

} // namespace
} // namespace velmora::testing
