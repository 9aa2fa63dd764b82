// The arranger's two searches over the groups a hand can form. Both take the hand's lowest
// card still to place and try every way to place it (in a group of three or more, among
// the loose cards, or as the card put down), with the rest of the hand and what the
// declaration holds so far as the key of a memo, so each position is worked out once.
//
// The show search asks for a cover of the hand by valid groups with two sequences, a pure
// run and a group of four or more, as isShow counts them. The points search follows
// getLosingPoints: a group adds penalty or melded points and sequences by its verdict, a
// loose card adds its points to the penalty. It keeps three totals per position, since the
// points of a hand depend on how it ends: only the penalty with two sequences, penalty and
// melded points with one, 80 without a pure run.
//
// The loose cards of a declaration are one group, and one or two loose cards can count as
// a sequence (a joker alone, two neighbours of one suit). So the points search is also run
// with each such small group as the loose cards, all other left-over cards then going into
// one group of three or more that counts for nothing.
#include "rules/HandArranger.h"

#include "rules/StableSort.h"

#include <algorithm>
#include <cassert>

namespace velmora {

namespace {

constexpr int INFINITE = 1 << 28;
// Points and naturalness make one number: points * NATURAL_SCALE + naturalness, where the
// naturalness of a hand is at most 5 per card.
constexpr int NATURAL_SCALE = 128;
constexpr int LOOSE_NATURALNESS = 5;

// State bits. Both searches: the sequences counted so far (0, 1, 2 or more) and whether a
// pure run was seen. The show search: whether a group of four or more was seen. The points
// search: how many cards went to the group that counts for nothing (0, 1, 2, 3 or more).
// Both: a card is still to be put down.
constexpr unsigned SEQUENCES = 3u;
constexpr unsigned PURE_RUN = 4u;
constexpr unsigned LONG_GROUP = 8u;
constexpr unsigned REST_SHIFT = 3u;
constexpr unsigned REST = 3u << REST_SHIFT;
constexpr unsigned SET_ASIDE = 32u;

constexpr int WITH_TWO_SEQUENCES = 0;
constexpr int WITH_PURE_RUN = 1;
constexpr int ANY_END = 2;

constexpr CardMask bit(int card) {
    return static_cast<CardMask>(1u << card);
}

unsigned addSequences(unsigned state, int cards, const GroupVerdict& verdict) {
    unsigned sequences = state & SEQUENCES;
    if (verdict.mPureRuns) {
        sequences += cards >= 6 ? 2u : 1u;
        state |= PURE_RUN;
    } else if (verdict.mSequence) {
        sequences += 1u;
    }
    return (state & ~SEQUENCES) | std::min(sequences, 2u);
}

int add(int total, int extra) {
    return total >= INFINITE ? INFINITE : total + extra;
}

int component(const HandArranger::Totals& totals, int objective) {
    switch (objective) {
    case WITH_TWO_SEQUENCES: return totals.mWithTwoSequences;
    case WITH_PURE_RUN: return totals.mWithPureRun;
    default: return totals.mAny;
    }
}

// What one group adds to a hand's points, as getLosingPoints counts it.
struct GroupPoints {
    int mPenalty = 0;
    int mMelded = 0;
};

GroupPoints groupPoints(const GroupVerdict& verdict) {
    GroupPoints points;
    if (!verdict.mPureRuns && verdict.mSequence) {
        points.mMelded += verdict.mSum;
    }
    switch (verdict.mState) {
    case MeldState::SET:
    case MeldState::JOKER_MELD: points.mMelded += verdict.mSum; break;
    case MeldState::PURE_SEQ:
    case MeldState::IMPURE_SEQ: break;
    default: points.mPenalty += verdict.mSum; break;
    }
    return points;
}

HandArranger::Totals addGroup(HandArranger::Totals totals, const GroupPoints& points,
                              int naturalness) {
    totals.mWithTwoSequences =
        add(totals.mWithTwoSequences, points.mPenalty * NATURAL_SCALE + naturalness);
    const int both = (points.mPenalty + points.mMelded) * NATURAL_SCALE + naturalness;
    totals.mWithPureRun = add(totals.mWithPureRun, both);
    totals.mAny = add(totals.mAny, both);
    return totals;
}

void keepLower(HandArranger::Totals& best, const HandArranger::Totals& other) {
    best.mWithTwoSequences = std::min(best.mWithTwoSequences, other.mWithTwoSequences);
    best.mWithPureRun = std::min(best.mWithPureRun, other.mWithPureRun);
    best.mAny = std::min(best.mAny, other.mAny);
}

constexpr HandArranger::Totals NO_WAY{INFINITE, INFINITE, INFINITE};

}  // namespace

MeldList Arrangement::declaration() const {
    MeldList melds = mGroups;
    if (mLoose.getCardCount() > 0) {
        melds.push_back(mLoose);
    }
    return melds;
}

HandArranger::HandArranger(const JokerContext& jokers)
    : mShowRules(jokers), mScoring(jokers), mCandidates(jokers) {}

HandArranger::MemoEntry* HandArranger::findMemo(std::uint32_t key) {
    std::size_t slot = (key * 2654435761u) >> (32 - 15);
    for (int probe = 0; probe < 8; ++probe, slot = (slot + 1) & (MEMO_SIZE - 1)) {
        MemoEntry& entry = mMemo[slot];
        if (entry.mStamp != mStamp || entry.mKey == key) {
            return &entry;
        }
    }
    return nullptr;  // crowded: work this position out again when it comes back
}

int HandArranger::naturalCost(CardMask group, const GroupVerdict& verdict) const {
    int perCard = LOOSE_NATURALNESS;
    switch (verdict.mState) {
    case MeldState::PURE_SEQ: perCard = 0; break;
    case MeldState::IMPURE_SEQ: perCard = mCandidates.oneSuit(group) ? 1 : 4; break;
    case MeldState::SET: perCard = 2; break;
    case MeldState::JOKER_MELD: perCard = 3; break;
    default: break;
    }
    return perCard * cardCount(group);
}

// How the lowest card of the remaining cards is placed.
struct HandArranger::Choice {
    enum Kind { SET_ASIDE_CARD, LOOSE_CARD, GROUP } mKind;
    CardMask mPlaced;
    CardMask mLeft;
    unsigned mNext;
};

template <typename Visit>
bool HandArranger::forEachShowChoice(CardMask remaining, unsigned state, const Visit& visit) {
    const int card = lowestCard(remaining);
    const CardMask others = static_cast<CardMask>(remaining & ~bit(card));
    if ((state & SET_ASIDE) != 0) {
        const unsigned next = state & ~SET_ASIDE;
        if (visit(Choice{Choice::SET_ASIDE_CARD, bit(card), others, next}, showCost(others, next))) {
            return true;
        }
    }
    for (const CardMask group : mCandidates.startingAt(card)) {
        if ((group & ~remaining) != 0) {
            continue;
        }
        const GroupVerdict& verdict = mCandidates.verdict(group);
        if (!verdict.valid()) {
            continue;
        }
        unsigned next = addSequences(state, cardCount(group), verdict);
        if (cardCount(group) >= 4) {
            next |= LONG_GROUP;
        }
        const CardMask left = static_cast<CardMask>(remaining & ~group);
        if (visit(Choice{Choice::GROUP, group, left, next},
                  add(showCost(left, next), naturalCost(group, verdict)))) {
            return true;
        }
    }
    return false;
}

template <typename Visit>
bool HandArranger::forEachPointsChoice(CardMask remaining, unsigned state, const Visit& visit) {
    const int card = lowestCard(remaining);
    const CardMask others = static_cast<CardMask>(remaining & ~bit(card));
    if ((state & SET_ASIDE) != 0) {
        const unsigned next = state & ~SET_ASIDE;
        if (visit(Choice{Choice::SET_ASIDE_CARD, bit(card), others, next}, pointsCost(others, next))) {
            return true;
        }
    }
    const unsigned restCount = std::min(((state & REST) >> REST_SHIFT) + 1u, 3u);
    const unsigned looseState = (state & ~REST) | (restCount << REST_SHIFT);
    if (visit(Choice{Choice::LOOSE_CARD, bit(card), others, looseState},
              addGroup(pointsCost(others, looseState), GroupPoints{mCandidates.points(card), 0},
                       LOOSE_NATURALNESS))) {
        return true;
    }
    for (const CardMask group : mCandidates.startingAt(card)) {
        if ((group & ~remaining) != 0) {
            continue;
        }
        const GroupVerdict& verdict = mCandidates.verdict(group);
        if (!verdict.valid() && !verdict.mPureRuns) {
            continue;
        }
        const unsigned next = addSequences(state, cardCount(group), verdict);
        const CardMask left = static_cast<CardMask>(remaining & ~group);
        if (visit(Choice{Choice::GROUP, group, left, next},
                  addGroup(pointsCost(left, next), groupPoints(verdict),
                           naturalCost(group, verdict)))) {
            return true;
        }
    }
    return false;
}

int HandArranger::showCost(CardMask remaining, unsigned state) {
    if (remaining == 0) {
        const bool complete = (state & SEQUENCES) >= 2 && (state & PURE_RUN) != 0 &&
                              (state & LONG_GROUP) != 0 && (state & SET_ASIDE) == 0;
        return complete ? 0 : INFINITE;
    }
    const std::uint32_t key = (std::uint32_t{remaining} << 7) | state;
    MemoEntry* memo = findMemo(key);
    if (memo != nullptr && memo->mStamp == mStamp) {
        return memo->mTotals.mWithTwoSequences;
    }
    int best = INFINITE;
    forEachShowChoice(remaining, state, [&best](const Choice&, int total) {
        best = std::min(best, total);
        return false;
    });
    if (memo != nullptr) {
        *memo = MemoEntry{key, mStamp, Totals{best, best, best}};
    }
    return best;
}

HandArranger::Totals HandArranger::pointsCost(CardMask remaining, unsigned state) {
    if (remaining == 0) {
        const unsigned rest = (state & REST) >> REST_SHIFT;
        const bool restFormsGroup = rest == 0 || rest == 3;
        if ((state & SET_ASIDE) != 0 || !restFormsGroup) {
            return NO_WAY;
        }
        const bool pure = (state & PURE_RUN) != 0;
        return Totals{(state & SEQUENCES) >= 2 && pure ? 0 : INFINITE, pure ? 0 : INFINITE, 0};
    }
    const std::uint32_t key = (std::uint32_t{remaining} << 7) | 64u | state;
    MemoEntry* memo = findMemo(key);
    if (memo != nullptr && memo->mStamp == mStamp) {
        return memo->mTotals;
    }
    Totals best = NO_WAY;
    forEachPointsChoice(remaining, state, [&best](const Choice&, const Totals& total) {
        keepLower(best, total);
        return false;
    });
    if (memo != nullptr) {
        *memo = MemoEntry{key, mStamp, best};
    }
    return best;
}

void HandArranger::follow(const Choice& choice, Arrangement& answer, CardMask& loose) const {
    switch (choice.mKind) {
    case Choice::SET_ASIDE_CARD:
        answer.mSetAside = mHand[static_cast<std::size_t>(lowestCard(choice.mPlaced))];
        break;
    case Choice::LOOSE_CARD: loose |= choice.mPlaced; break;
    case Choice::GROUP: answer.mGroups.push_back(mCandidates.meldOf(choice.mPlaced)); break;
    }
}

void HandArranger::traceShow(CardMask remaining, unsigned state, Arrangement& answer) {
    CardMask loose = 0;
    while (remaining != 0) {
        const int target = showCost(remaining, state);
        const bool followed = forEachShowChoice(remaining, state, [&](const Choice& choice, int total) {
            if (total != target) {
                return false;
            }
            follow(choice, answer, loose);
            remaining = choice.mLeft;
            state = choice.mNext;
            return true;
        });
        assert(followed);
        if (!followed) {
            return;
        }
    }
}

void HandArranger::tracePoints(CardMask remaining, unsigned state, int objective,
                               Arrangement& answer, CardMask& loose) {
    while (remaining != 0) {
        const int target = component(pointsCost(remaining, state), objective);
        const bool followed =
            forEachPointsChoice(remaining, state, [&](const Choice& choice, const Totals& total) {
                if (component(total, objective) != target) {
                    return false;
                }
                follow(choice, answer, loose);
                remaining = choice.mLeft;
                state = choice.mNext;
                return true;
            });
        assert(followed);
        if (!followed) {
            return;
        }
    }
}

bool HandArranger::arrangeShow(bool setAside, Arrangement& answer) {
    const unsigned start = setAside ? SET_ASIDE : 0u;
    if (showCost(mCandidates.all(), start) >= INFINITE) {
        return false;
    }
    traceShow(mCandidates.all(), start, answer);
    return true;
}

void HandArranger::arrangeForPoints(bool setAside, Arrangement& answer) {
    // The best way found so far: its loose cards (a small sequence, or none meaning the
    // left-over cards are the loose ones), its objective and its number.
    CardMask bestLoose = 0;
    int bestObjective = ANY_END;
    int bestPoints = INFINITE;
    int bestValue = INFINITE;
    const auto consider = [&](CardMask loose, Totals totals, int extra) {
        const int looseNaturalness = LOOSE_NATURALNESS * cardCount(loose);
        for (const int objective : {WITH_TWO_SEQUENCES, WITH_PURE_RUN, ANY_END}) {
            const int value = component(totals, objective);
            if (value >= INFINITE) {
                continue;
            }
            const int withLoose = value + (objective == WITH_TWO_SEQUENCES ? extra : 2 * extra) *
                                              NATURAL_SCALE + looseNaturalness;
            const int points = objective == ANY_END
                                   ? MAX_LOSING_POINTS
                                   : std::min(withLoose / NATURAL_SCALE, MAX_LOSING_POINTS);
            const int naturalness = withLoose % NATURAL_SCALE;
            const int bestNaturalness = bestValue % NATURAL_SCALE;
            if (points < bestPoints || (points == bestPoints && naturalness < bestNaturalness)) {
                bestLoose = loose;
                bestObjective = objective;
                bestPoints = points;
                bestValue = withLoose;
            }
        }
    };
    const unsigned aside = setAside ? SET_ASIDE : 0u;
    consider(0, pointsCost(mCandidates.all(), aside | REST), 0);
    for (const CardMask loose : mCandidates.smallSequences()) {
        const GroupVerdict& verdict = mCandidates.verdict(loose);
        const unsigned start = addSequences(aside, cardCount(loose), verdict);
        consider(loose, pointsCost(static_cast<CardMask>(mCandidates.all() & ~loose), start),
                 verdict.mSum);
    }

    CardMask rest = 0;
    if (bestLoose == 0) {
        tracePoints(mCandidates.all(), aside | REST, bestObjective, answer, rest);
        answer.mLoose = mCandidates.meldOf(rest);
        return;
    }
    const GroupVerdict& verdict = mCandidates.verdict(bestLoose);
    tracePoints(static_cast<CardMask>(mCandidates.all() & ~bestLoose),
                addSequences(aside, cardCount(bestLoose), verdict), bestObjective, answer, rest);
    if (rest != 0) {
        answer.mGroups.push_back(mCandidates.meldOf(rest));
    }
    answer.mLoose = mCandidates.meldOf(bestLoose);
}

Arrangement HandArranger::arrange(const CardList& hand) {
    assert(hand.size() <= static_cast<std::size_t>(MAX_ARRANGED_CARDS));
    CardList ordered = hand;
    // Groups list their cards by suit, then rank, as a player lays them out.
    stableSort(ordered, [](const Card* first, const Card* second) {
        if (first->mSymbol != second->mSymbol) {
            return first->mSymbol < second->mSymbol;
        }
        return first->mRank < second->mRank;
    });
    mCount = static_cast<int>(ordered.size());
    std::copy(ordered.begin(), ordered.end(), mHand.begin());
    mCandidates.build(std::span<Card* const>(ordered.begin(), ordered.size()), true);
    if (++mStamp == 0) {
        mMemo.fill(MemoEntry{});
        mStamp = 1;
    }

    Arrangement answer;
    const bool setAside = mCount == MAX_ARRANGED_CARDS;
    // A show declares thirteen cards; a smaller hand only has points.
    const bool enoughForShow = mCount - (setAside ? 1 : 0) >= 13;
    if (!enoughForShow || !arrangeShow(setAside, answer)) {
        answer = Arrangement{};
        arrangeForPoints(setAside, answer);
    }
    stableSort(answer.mGroups, [this](const Meld& first, const Meld& second) {
        return static_cast<int>(mShowRules.isValidMeldGroup(first)) <
               static_cast<int>(mShowRules.isValidMeldGroup(second));
    });
    const MeldList declared = answer.declaration();
    answer.mDeclare = mShowRules.isShow(declared);
    answer.mPoints = mScoring.getLosingPoints(declared);
    return answer;
}

}  // namespace velmora
