// A declaration is judged against the table's joker card as the table judges it: a printed
// joker turned up as the joker card makes every Two wild.
#include "table/model/DeclarationScore.h"

#include "cards/CardNotation.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

std::vector<CardId> ids(const std::vector<std::string>& texts) {
    std::vector<CardId> cards;
    for (const std::string& text : texts) {
        cards.push_back(cardIdOf(parseCardNotation(text).card.value()));
    }
    return cards;
}

TEST(DeclarationScoreTest, TheJokerCardDecidesWhichCardsAreWild) {
    const std::vector<std::vector<CardId>> groups = {ids({"Ah", "2h:1", "3h", "4h"}), ids({"5c", "6c", "7c"}),
                                                     ids({"9s", "9d", "2c"}), ids({"Kd", "Kh", "Ks"})};
    std::vector<CardId> hand;
    for (const auto& group : groups) {
        hand.insert(hand.end(), group.begin(), group.end());
    }
    struct JokerCase {
        const char* joker;
        bool validShow;
        int points;
    };
    for (const JokerCase& jokerCase : {JokerCase{"PJ:1", true, 0}, JokerCase{"2s:1", true, 0},
                                       JokerCase{"8d", false, 20}}) {
        SCOPED_TRACE(jokerCase.joker);
        const DeclarationScore score = scoreDeclaration(hand, groups, ids({jokerCase.joker}).front());
        EXPECT_EQ(score.mValidShow, jokerCase.validShow);
        EXPECT_EQ(score.mPoints, jokerCase.points);
    }
}

} // namespace
} // namespace velmora
