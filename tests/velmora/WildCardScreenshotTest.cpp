// Pictures of wild jokers as a person sees them: in a fanned hand every wild card shows its
// mark and frame in the strip its right neighbour leaves in view, the turned joker card
// stands upright so its rank reads, and the result screen's rows mark their wild cards the
// same way. Set VELMORA_KEEP_SCREENSHOTS to a folder to keep the pictures.
#include "PictureCheck.h"
#include "TableTestSupport.h"
#include "TemporaryFolder.h"

#include "scenes/GameSceneLayout.h"
#include "scenes/art/GameArt.h"
#include "ui/ResultScreen.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

using engine::Vector2;

// The joker mark's and frame's purple, told from the suits' red and black, the paper and
// the selection tint's blue.
bool isWildPurple(Pixel pixel) {
    return pixel.b > pixel.g + 50 && pixel.r > pixel.g + 25;
}

// How many points of the box of `half` units around `centre` show the wild purple.
int purpleAround(const Screenshot& shot, Vector2 centre, float half) {
    int count = 0;
    for (float dx = -half; dx <= half; dx += 2.0f) {
        for (float dy = -half; dy <= half; dy += 2.0f) {
            count += isWildPurple(shot.at({centre.x + dx, centre.y + dy})) ? 1 : 0;
        }
    }
    return count;
}

// A point of the card's face at `offset` from its centre in the card's own units.
Vector2 onCard(const engine::SceneObject& card, engine::Vector3 offset) {
    const float scale = card.lossyScale().x;
    return {card.position().x + offset.x * scale, card.position().y + offset.y * scale};
}

bool isWild(const Card& card, const Card& joker) {
    return card.mFaceValue == joker.mFaceValue;
}

class WildCardPictures : public ::testing::Test {
protected:
    // The 9s turns up as the joker, so the hand's 9c, 9d and 9h are wild and lie side by
    // side once sorted; the hand still shows with the drawn Qc.
    WildCardPictures() : scenario(4, 3) {
        scenes::art::registerGameArt(scenario.app());
        scenario.stackShoe(TableScenario::dealOrder({VALID_HAND, LOOSE_A, LOOSE_B, LOOSE_C}, {"Qs", "9s", "Qc"}));
    }

    Screenshot screenshot(const std::string& name) { return takeScreenshot(scenario.app(), folder.path() / name); }

    // Every wild card of `cards` shows the purple of its mark beside its rank and of its
    // frame on its left edge; the others show neither.
    void expectMarkedWhereSeen(const Screenshot& shot, const CardList& cards, int expectedWild) {
        const Card& joker = *scenario.table().mJokerCard;
        int wild = 0;
        for (const Card* card : cards) {
            const engine::SceneObject* object = objectOf(card);
            ASSERT_NE(object, nullptr);
            SCOPED_TRACE(toNotation(*card));
            const float scale = object->lossyScale().x;
            const int mark = purpleAround(shot, onCard(*object, scenes::layout::JOKER_MARK), 10.0f * scale);
            const float leftEdge = -scenes::layout::CARD_SIZE.x / 2.0f + 3.0f;
            const int frame = purpleAround(shot, onCard(*object, {leftEdge, -40.0f, 0.0f}), 1.0f);
            if (isWild(*card, joker)) {
                ++wild;
                EXPECT_GE(mark, 10) << "no joker mark in view beside the rank";
                EXPECT_GE(frame, 1) << "no wild frame on the card's visible edge";
            } else {
                EXPECT_EQ(mark, 0) << "a card that is not wild shows the mark's purple";
            }
        }
        EXPECT_EQ(wild, expectedWild);
    }

    TemporaryFolder folder;
    TableScenario scenario;
};

TEST_F(WildCardPictures, EveryWildCardOfAFannedHandShowsItsMarkAndTheJokerCardReadsUpright) {
    scenario.dealAndWaitForLocalTurn();
    scenario.runFor(0.5); // sorted
    const Screenshot shot = screenshot("wild-hand.png");
    ASSERT_NO_FATAL_FAILURE(expectMarkedWhereSeen(shot, scenario.local().mCards, 3));

    // The turned joker card stands upright with its rank in its top left corner.
    const engine::SceneObject* joker = objectOf(scenario.table().mJokerCard);
    ASSERT_NE(joker, nullptr);
    EXPECT_NEAR(std::remainder(joker->eulerAngles().z, 360.0f), 0.0f, 0.5f) << "the joker card lies turned";
    const engine::SceneObject* rank = joker->find("cardFace/letter_top_left");
    ASSERT_NE(rank, nullptr);
    const Vector2 corner{rank->position().x, rank->position().y};
    const Vector2 cardCentre{joker->position().x, joker->position().y};
    EXPECT_LT(corner.x, cardCentre.x - 30.0f) << "the rank is not at the card's left";
    EXPECT_GT(corner.y, cardCentre.y + 50.0f) << "the rank is not at the card's top";
    int ink = 0;
    for (float dx = -12.0f; dx <= 12.0f; dx += 2.0f) {
        for (float dy = -14.0f; dy <= 14.0f; dy += 2.0f) {
            const Pixel pixel = shot.at({corner.x + dx, corner.y + dy});
            ink += std::min({pixel.g, pixel.b}) < 150 ? 1 : 0;
        }
    }
    EXPECT_GE(ink, 8) << "no rank drawn in the joker card's top left corner";
}

TEST_F(WildCardPictures, TheResultRowsMarkEveryWildCard) {
    scenario.drawTheStockCard();
    GameManager& table = scenario.table();
    scenario.showAndGroupTheValidHand();
    scenario.tapButton(table.mDeclareBtn);
    ResultScreen* results = table.mResultScreen.get();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(scenario.runUntil([&] { return results->isShowing; }, 30.0));
    scenario.runFor(1.5);
    const Screenshot shot = screenshot("wild-results.png");
    ASSERT_NO_FATAL_FAILURE(expectMarkedWhereSeen(shot, scenario.local().mCards, 3));
}

} // namespace
} // namespace velmora::testing
