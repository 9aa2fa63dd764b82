// Losing points of arranged hands.
#include "rules/HandScoring.h"
#include "TableFixture.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::Table;

TEST(HandScoringTest, LosingPointsOfArrangedHands) {
    struct PointsCase {
        const char* groups;
        int points;
    };
    // The table's joker card is a Nine.
    const PointsCase cases[] = {
        // Two sequences: only the invalid last group counts.
        {"3h 4h 5h | 6s PJ 8s | Jh Js Jd | Kc 2d As 9d", 22},
        // One sequence: the sets count against the player too.
        {"3h 4h 5h | Jh Js Jd | Qh Qs Qd | Kc 2d 9d 4s", 76},
        {"3h 4h 5h | Jh Js Jd | Qh Qs Qd Qc | Kc 10d 10s", 80},
        {"Jh Js Jd | 6s PJ 8s | Qh Qs Qd Qc | Kc 10d", 80},
        // A pure run of six is two sequences on its own.
        {"3h 4h 5h 6h 7h 8h | Kc 2d | Jh Js Jd", 12},
        // Two separate runs in one group: a sequence, yet charged as an invalid group.
        {"3s 4s 5s 10h Jh Qh | 2c 3c 4c", 42},
        // A set of wild jokers is the second sequence.
        {"3h 4h 5h | 9s 9h 9d | Kc Qd 2s", 22},
        // Jokers never add points, loose or grouped.
        {"3h 4h 5h | 6s PJ 8s | 9h PJ:1 Kc 2d", 12},
        {"3h 4h 5h | 9h PJ", 0},
        {"3h 4h 5h", 0},
        {"", 80},
        // Two-card runs count as sequences but are charged as invalid groups: still capped.
        {"Jc Qc Kc | 7h 8h | 7d 8d | Qd Kd | Ks Qh 10h 10s", 80},
    };
    Table table("9c:1");
    HandScoring scoring(table.jokers());
    for (const PointsCase& pointsCase : cases) {
        SCOPED_TRACE(pointsCase.groups);
        const MeldList groups =
            std::string_view(pointsCase.groups).empty() ? MeldList{} : table.groups(pointsCase.groups);
        EXPECT_EQ(scoring.getLosingPoints(groups), pointsCase.points);
    }
}

TEST(HandScoringTest, MeldSumSkipsEveryJoker) {
    Table table("PJ:1");
    HandScoring scoring(table.jokers());
    EXPECT_EQ(scoring.getMeldSum(table.meld("2h 2s PJ Kc Ad 7d")), 27);
    EXPECT_EQ(scoring.getMeldSum(table.meld("")), 0);
}

}  // namespace
}  // namespace velmora
