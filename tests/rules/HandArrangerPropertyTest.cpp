// Properties of the exact arranger on seeded hands: its answers are what the rules say they
// are, it declares whenever the computer's check does and never scores worse than the
// computer's own declaration, it agrees with plain searches over every grouping on hands
// small enough for them, and the shape test it lists groups by never drops a valid group.
#include "ShoeDealer.h"
#include "ArrangementChecks.h"
#include "TableFixture.h"
#include "rules/GroupCandidates.h"
#include "rules/HandArranger.h"
#include "rules/HandScoring.h"
#include "rules/Rummy.h"
#include "rules/ShowRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::Dealer;
using testing::expectCovers;
using testing::names;
using testing::Table;

constexpr int SHOE_HANDS = 3000;

// What the computer declares: the finder's melds of three or more, and the other cards as
// one more group when the melds hold twelve cards or fewer.
MeldList computerDeclaration(const CardList& hand, const JokerContext& jokers) {
    const Rummy rummy(jokers);
    CardList leftover = hand;
    MeldList kept;
    for (const Meld& meld : rummy.getMelds(leftover)) {
        if (meld.getCardCount() >= 3) {
            kept.push_back(meld);
        }
    }
    if (countCards(kept) <= 12) {
        Meld unmelded;
        for (Card* card : hand) {
            bool inMeld = false;
            for (const Meld& meld : kept) {
                inMeld = inMeld || meld.mCards.contains(card);
            }
            if (!inMeld) {
                unmelded.mCards.push_back(card);
            }
        }
        if (unmelded.getCardCount() > 0) {
            kept.push_back(unmelded);
        }
    }
    return kept;
}

// How often the computer's check and the arranger declared over the hands checked.
struct Declarations {
    int mSeed = 0;
    int mArranger = 0;
};

// The answer is what the rules say it is, covers the hand, declares whenever the computer's
// check does, and with thirteen cards scores no worse than the computer's declaration.
void checkAnswer(const CardList& hand, const JokerContext& jokers, Declarations& counted) {
    const ShowRules rules(jokers);
    const HandScoring scoring(jokers);
    auto arranger = std::make_unique<HandArranger>(jokers);
    const Arrangement answer = arranger->arrange(hand);
    SCOPED_TRACE(names(hand) + " -> " + names(answer.declaration()));

    expectCovers(hand, answer);
    const MeldList declared = answer.declaration();
    EXPECT_EQ(answer.mDeclare, rules.isShow(declared));
    EXPECT_EQ(answer.mPoints, scoring.getLosingPoints(declared));
    EXPECT_EQ(answer.mSetAside != nullptr, hand.size() == 14);
    for (const Meld& group : answer.mGroups) {
        EXPECT_GE(group.getCardCount(), 3u) << "the table forms groups of three or more";
    }

    CardList seedCopy = hand;
    const bool seedShows = rules.isShowCorrect(seedCopy);
    counted.mSeed += seedShows ? 1 : 0;
    counted.mArranger += answer.mDeclare ? 1 : 0;
    if (seedShows) {
        EXPECT_TRUE(answer.mDeclare) << "the computer's check found a show";
    }
    if (hand.size() == 13 && !answer.mDeclare) {
        EXPECT_LE(answer.mPoints, scoring.getLosingPoints(computerDeclaration(hand, jokers)));
    }
}

TEST(HandArrangerPropertyTest, AnswersHoldOnShoeHands) {
    Declarations counted;
    for (const std::size_t handSize : {std::size_t{14}, std::size_t{13}}) {
        Dealer dealer(handSize == 14 ? 1414u : 1313u);
        for (int index = 0; index < SHOE_HANDS / 2; ++index) {
            dealer.deal(handSize);
            checkAnswer(dealer.hand(), dealer.jokers(), counted);
        }
    }
    EXPECT_GE(counted.mArranger, counted.mSeed);
}

// Hands drawn from a small pool of cards, so that runs, sets and jokers are common.
class PoolDealer {
public:
    PoolDealer(unsigned seed, std::vector<std::string> pool) : mRandom(seed), mPool(std::move(pool)) {}

    std::string draw(std::size_t count) {
        std::vector<std::string> cards = mPool;
        std::shuffle(cards.begin(), cards.end(), mRandom);
        std::string text;
        for (std::size_t index = 0; index < count; ++index) {
            text += cards[index] + " ";
        }
        return text;
    }

private:
    std::mt19937 mRandom;
    std::vector<std::string> mPool;
};

const std::vector<std::string> RICH_POOL = {
    "Ah", "2h", "3h", "4h", "5h", "6h", "7h", "3s", "4s", "5s", "6s", "5s:1", "3d", "4d",
    "5d", "5c", "3c", "Qh", "Kh", "PJ", "PJ:1", "Qs", "Ks", "Qd"};

// Hands full of runs and sets, where the computer's check often finds a show too.
TEST(HandArrangerPropertyTest, AnswersHoldOnHandsRichInMelds) {
    PoolDealer pool(1414u, RICH_POOL);
    Declarations counted;
    for (int index = 0; index < 300; ++index) {
        Table table(index % 3 == 0 ? "2c" : (index % 3 == 1 ? "9c" : "4c"));
        checkAnswer(table.hand(pool.draw(index % 2 == 0 ? 14 : 13)), table.jokers(), counted);
    }
    EXPECT_GT(counted.mSeed, 0) << "the pool should give the computer's check some shows";
    EXPECT_GE(counted.mArranger, counted.mSeed);
}

// The lowest losing points of any declaration the table can make: every partition of the
// hand, each part a group of three or more except at most one part of loose cards.
int fewestPointsByBruteForce(const CardList& hand, const HandScoring& scoring) {
    int best = MAX_LOSING_POINTS + 1;
    std::vector<int> part(hand.size(), 0);
    const std::function<void(std::size_t, int)> place = [&](std::size_t card, int parts) {
        if (card == hand.size()) {
            MeldList groups;
            for (int index = 0; index < parts; ++index) {
                Meld meld;
                for (std::size_t at = 0; at < hand.size(); ++at) {
                    if (part[at] == index) {
                        meld.mCards.push_back(hand[at]);
                    }
                }
                groups.push_back(meld);
            }
            for (int loose = -1; loose < parts; ++loose) {
                bool tableShaped = true;
                for (int index = 0; index < parts; ++index) {
                    if (index != loose && groups[static_cast<std::size_t>(index)].getCardCount() < 3) {
                        tableShaped = false;
                    }
                }
                if (!tableShaped) {
                    continue;
                }
                MeldList declared;
                for (int index = 0; index < parts; ++index) {
                    if (index != loose) {
                        declared.push_back(groups[static_cast<std::size_t>(index)]);
                    }
                }
                if (loose >= 0) {
                    declared.push_back(groups[static_cast<std::size_t>(loose)]);
                }
                best = std::min(best, scoring.getLosingPoints(declared));
            }
            return;
        }
        for (int index = 0; index <= parts; ++index) {
            part[card] = index;
            place(card + 1, std::max(parts, index + 1));
        }
    };
    place(0, 0);
    return best;
}

TEST(HandArrangerPropertyTest, FewestPointsAgreeWithEveryPartitionOfSmallHands) {
    PoolDealer pool(77u, RICH_POOL);
    // Ten cards leave room for a group that counts for nothing beside a small loose group.
    for (int index = 0; index < 42; ++index) {
        Table table(index % 2 == 0 ? "2c" : "5c");
        const CardList hand = table.hand(pool.draw(index < 30 ? 7 : 10));
        SCOPED_TRACE(names(hand));
        const HandScoring scoring(table.jokers());
        auto arranger = std::make_unique<HandArranger>(table.jokers());
        const Arrangement answer = arranger->arrange(hand);
        EXPECT_EQ(answer.mPoints, fewestPointsByBruteForce(hand, scoring))
            << names(answer.declaration());
    }
}

// Whether any cover of the hand by groups that each pass isValidMeldGroup makes a show:
// every subset is tried, with no shape test.
bool showByBruteForce(const CardList& hand, const ShowRules& rules) {
    const auto count = static_cast<unsigned>(hand.size());
    std::vector<int> valid(std::size_t{1} << count, -1);
    const auto meldOf = [&](unsigned mask) {
        Meld meld;
        for (unsigned card = 0; card < count; ++card) {
            if ((mask & (1u << card)) != 0) {
                meld.mCards.push_back(hand[card]);
            }
        }
        return meld;
    };
    MeldList groups;
    const std::function<bool(unsigned)> cover = [&](unsigned remaining) {
        if (remaining == 0) {
            return rules.isShow(groups);
        }
        const unsigned lowest = remaining & (~remaining + 1);
        const unsigned others = remaining & ~lowest;
        for (unsigned subset = others;; subset = (subset - 1) & others) {
            const unsigned group = subset | lowest;
            if (__builtin_popcount(group) >= 3) {
                if (valid[group] < 0) {
                    valid[group] = rules.isValidMeldGroup(meldOf(group)) != MeldState::NONE;
                }
                if (valid[group] == 1) {
                    groups.push_back(meldOf(group));
                    const bool found = cover(remaining & ~group);
                    groups.pop_back();
                    if (found) {
                        return true;
                    }
                }
            }
            if (subset == 0) {
                break;
            }
        }
        return false;
    };
    return cover((1u << count) - 1);
}

TEST(HandArrangerPropertyTest, ShowsAgreeWithEveryCoverOfThirteenCards) {
    PoolDealer pool(1313u, RICH_POOL);
    int shows = 0;
    for (int index = 0; index < 24; ++index) {
        Table table(index % 3 == 0 ? "2c" : "9c");
        const CardList hand = table.hand(pool.draw(13));
        SCOPED_TRACE(names(hand));
        const ShowRules rules(table.jokers());
        auto arranger = std::make_unique<HandArranger>(table.jokers());
        const bool expected = showByBruteForce(hand, rules);
        EXPECT_EQ(arranger->arrange(hand).mDeclare, expected);
        shows += expected ? 1 : 0;
    }
    EXPECT_GT(shows, 0) << "the pool should make some shows";
}

TEST(HandArrangerPropertyTest, TheShapeTestKeepsEveryValidGroup) {
    PoolDealer pool(4242u, RICH_POOL);
    Dealer dealer(99u);
    for (int index = 0; index < 60; ++index) {
        Table table(index % 2 == 0 ? "3c" : "PJ");
        CardList hand;
        const JokerContext* jokers = &table.jokers();
        if (index < 40) {
            hand = table.hand(pool.draw(10));
        } else {
            dealer.deal(10);
            hand = dealer.hand();
            jokers = &dealer.jokers();
        }
        SCOPED_TRACE(names(hand));
        const ShowRules rules(*jokers);
        GroupCandidates candidates(*jokers);
        candidates.build(std::span<Card* const>(hand.begin(), hand.size()), true);
        for (unsigned mask = 0; mask < (1u << hand.size()); ++mask) {
            if (__builtin_popcount(mask) < 3) {
                continue;
            }
            const auto group = static_cast<CardMask>(mask);
            const GroupVerdict& verdict = candidates.verdict(group);
            const Meld meld = candidates.meldOf(group);
            ASSERT_EQ(verdict.mState, rules.isValidMeldGroup(meld));
            ASSERT_EQ(verdict.mPureRuns, rules.isPureSequence(meld));
            ASSERT_EQ(verdict.mSequence, rules.isSequence(meld));
            if (!verdict.valid() && !verdict.mPureRuns) {
                continue;
            }
            SCOPED_TRACE(names(meld.mCards));
            if (verdict.valid()) {
                EXPECT_TRUE(candidates.mayBeValid(group));
            }
            const auto listed = candidates.startingAt(lowestCard(group));
            EXPECT_NE(std::find(listed.begin(), listed.end(), group), listed.end());
        }
    }
}

}  // namespace
}  // namespace velmora
