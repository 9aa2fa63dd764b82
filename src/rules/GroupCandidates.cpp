// Listing the groups a hand can form and judging each once with the rules' tests.
#include "rules/GroupCandidates.h"

#include "rules/Rummy.h"

#include <algorithm>

namespace velmora {

namespace {

// A hand has at most fourteen cards, so each shifted bit fits the sixteen bits of a mask; card 3
// gives 8.
constexpr CardMask bit(int card) {
    return static_cast<CardMask>(1u << card);
}

// Calls visit for every subset of cards (the empty one included).
template <typename Visit>
void forEachSubset(CardMask cards, const Visit& visit) {
    // Subtracting one and masking with cards steps down through the subsets: for 1010 it visits
    // 1010, 1000, 0010, 0000. The zero test comes after the visit, so the empty subset is seen
    // too, and the loop ends before 0 - 1 would wrap round to the full mask again.
    CardMask subset = cards;
    while (true) {
        visit(subset);
        if (subset == 0) {
            return;
        }
        subset = static_cast<CardMask>((subset - 1) & cards);
    }
}

int suitIndex(const Card& card) {
    return static_cast<int>(card.mSymbol);
}

}  // namespace

GroupCandidates::GroupCandidates(const JokerContext& jokers)
    : mShowRules(jokers), mScoring(jokers) {}

// Order matters here: the per-card tables are filled first, the listings read them, sorting needs
// all listings done, and the small groups are judged last through verdict(), which needs the hand,
// the stamp and mNext. Everything handed out for the previous hand is replaced.
void GroupCandidates::build(std::span<Card* const> hand, bool withPureRunGroups) {
    if (++mStamp == 0) {
        // After four billion hands the stamps wrap: forget every old entry once.
        mListedStamp.fill(0);
        mVerdictStamp.fill(0);
        // Zero is what untouched entries hold, so the current stamp must never be zero, or they
        // would pass for entries of this hand.
        mStamp = 1;
    }
    mCount = static_cast<int>(hand.size());
    // Fourteen cards give 16383, the low fourteen bits; an empty hand gives 0.
    mAll = static_cast<CardMask>((1u << mCount) - 1);
    mJokerCards = 0;
    mSuitCards.fill(0);
    mSuitAll.fill(0);
    mRankCards.fill(0);
    mFoundCount = 0;
    mSmallCount = 0;
    const JokerContext& jokerContext = mShowRules.rummy().jokers();
    for (int index = 0; index < mCount; ++index) {
        Card* card = hand[static_cast<std::size_t>(index)];
        mHand[static_cast<std::size_t>(index)] = card;
        const bool joker = card->isJoker(jokerContext);
        mPoints[static_cast<std::size_t>(index)] = joker ? 0 : card->mValue;
        mRanks[static_cast<std::size_t>(index)] = card->mRank;
        mFaceValues[static_cast<std::size_t>(index)] = card->mFaceValue;
        // mSuitAll has one entry for each of four suits, so a printed joker must not be used to
        // index it. A wild joker does go in, because a pure run may use it as its natural self.
        if (!card->isPrintedJoker()) {
            mSuitAll[static_cast<std::size_t>(suitIndex(*card))] |= bit(index);
        }
        if (joker) {
            mJokerCards |= bit(index);
        } else {
            mSuitCards[static_cast<std::size_t>(suitIndex(*card))] |= bit(index);
            // Face values 1 to 13 fit the fourteen entries. The -5 of a printed joker would not,
            // which is why jokers take the other branch.
            mRankCards[static_cast<std::size_t>(card->mFaceValue)] |= bit(index);
        }
    }
    // Neighbour masks cover every card of the hand, jokers included, as natural cards. A card is
    // never its own partner; otherwise the partner tests below would accept a card standing alone.
    for (int first = 0; first < mCount; ++first) {
        CardMask near = 0;
        CardMask next = 0;
        for (int second = 0; second < mCount; ++second) {
            if (second == first) {
                continue;
            }
            const Card* a = mHand[static_cast<std::size_t>(first)];
            const Card* b = mHand[static_cast<std::size_t>(second)];
            if (Rummy::isHalfSequence(a, b)) {
                near |= bit(second);
            }
            if (Rummy::isSequence(a, b)) {
                next |= bit(second);
            }
        }
        mNear[static_cast<std::size_t>(first)] = near;
        mNext[static_cast<std::size_t>(first)] = next;
    }

    // Each subset of the jokers, the empty one too, is combined with every shape, so a group may
    // use some jokers and leave others. The same mask can come up under several shapes; list()
    // keeps it once.
    forEachSubset(mJokerCards, [this](CardMask jokerPart) {
        // Jokers with at most one ordinary card.
        list(jokerPart);
        for (int card = 0; card < mCount; ++card) {
            if ((mJokerCards & bit(card)) == 0) {
                list(static_cast<CardMask>(jokerPart | bit(card)));
            }
        }
        listSameRank(jokerPart);
        listOneSuit(jokerPart);
        // Near neighbours two ranks apart need a joker in the group, so this shape is skipped when
        // there is none.
        if (jokerPart != 0) {
            listNearNeighbours(jokerPart);
        }
    });
    if (withPureRunGroups) {
        listPureRunGroups();
    }
    sortCandidates();

    // Small groups are gathered by a cheap shape test first: a single joker, two jokers, or two
    // ordinary cards of one suit. Fourteen cards give at most 14 singles and 91 pairs, 105 in all,
    // which fits the 128 entries of mSmall.
    for (int first = 0; first < mCount; ++first) {
        if ((mJokerCards & bit(first)) != 0) {
            mSmall[mSmallCount++] = bit(first);
        }
        for (int second = first + 1; second < mCount; ++second) {
            const CardMask pair = static_cast<CardMask>(bit(first) | bit(second));
            const int jokerCount = cardCount(static_cast<CardMask>(pair & mJokerCards));
            const bool sameSuit = mHand[static_cast<std::size_t>(first)]->mSymbol ==
                                  mHand[static_cast<std::size_t>(second)]->mSymbol;
            if (jokerCount == 2 || (jokerCount == 0 && sameSuit)) {
                mSmall[mSmallCount++] = pair;
            }
        }
    }
    // Only the small groups that the rules call a sequence stay. Packing in place works because
    // kept never runs ahead of index.
    std::size_t kept = 0;
    for (std::size_t index = 0; index < mSmallCount; ++index) {
        if (verdict(mSmall[index]).mSequence) {
            mSmall[kept++] = mSmall[index];
        }
    }
    mSmallCount = kept;
}

// Groups under three cards are dropped here, so callers need not check the size. Since a mask
// enters once per hand, mFound cannot outgrow its one entry per possible mask.
void GroupCandidates::list(CardMask group) {
    if (cardCount(group) < 3 || mListedStamp[group] == mStamp) {
        return;
    }
    mListedStamp[group] = mStamp;
    mFound[mFoundCount++] = group;
}

void GroupCandidates::listSameRank(CardMask jokerPart) {
    for (const CardMask sameRank : mRankCards) {
        forEachSubset(sameRank, [&](CardMask ordinary) {
            if (cardCount(ordinary) < 2) {
                return;
            }
            // Two cards of one rank and one suit, as two decks can deal, rule out this subset; the
            // return leaves only the visitor, and the next subset is tried.
            for (const CardMask suit : mSuitCards) {
                if (cardCount(static_cast<CardMask>(ordinary & suit)) > 1) {
                    return;
                }
            }
            list(static_cast<CardMask>(ordinary | jokerPart));
        });
    }
}

void GroupCandidates::listOneSuit(CardMask jokerPart) {
    // Runs of one suit whose gaps the jokers can fill; those held together by near
    // neighbours instead are listed with the mixed runs.
    const int jokerCount = cardCount(jokerPart);
    for (const CardMask suit : mSuitCards) {
        forEachSubset(suit, [&](CardMask ordinary) {
            if (cardCount(ordinary) >= 2 && jokersFillGaps(ordinary, jokerCount)) {
                list(static_cast<CardMask>(ordinary | jokerPart));
            }
        });
    }
}

// Tries the cards with the Ace high (rank 14), then low (face value 1). Queen, King, Ace has no
// gap by rank but ten by face value. Callers pass at least two ordinary cards, whose values are
// small and positive as the shift below needs.
bool GroupCandidates::jokersFillGaps(CardMask ordinary, int jokerCount) const {
    const auto fillable = [&](const std::array<int, MAX_ARRANGED_CARDS>& key) {
        unsigned keys = 0;
        int lowest = 99;
        int highest = -99;
        for (CardMask rest = ordinary; rest != 0; rest = static_cast<CardMask>(rest & (rest - 1))) {
            const int value = key[static_cast<std::size_t>(lowestCard(rest))];
            keys |= 1u << value;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        const int count = cardCount(ordinary);
        // A repeated value sets one bit for two cards, so the bit count falls short and the run is
        // refused. For 5, 7, 8 the span is 4 and the count 3, leaving one gap for one joker.
        return __builtin_popcount(keys) == count && highest - lowest + 1 - count <= jokerCount;
    };
    return fillable(mRanks) || fillable(mFaceValues);
}

// Writes the accepted subsets to out and returns how many. Helpers can serve as partners but need
// none themselves. The empty subset passes every time, so the result is at least 1.
std::size_t GroupCandidates::partneredSubsets(
    CardMask cards, CardMask helpers, const std::array<CardMask, MAX_ARRANGED_CARDS>& partners,
    CardMask* out) const {
    std::size_t count = 0;
    forEachSubset(cards, [&](CardMask subset) {
        const CardMask within = static_cast<CardMask>(subset | helpers);
        // Each step clears the lowest set bit, so the loop meets each card of the subset once.
        for (CardMask rest = subset; rest != 0; rest = static_cast<CardMask>(rest & (rest - 1))) {
            if ((partners[static_cast<std::size_t>(lowestCard(rest))] & within) == 0) {
                return;
            }
        }
        out[count++] = subset;
    });
    return count;
}

void GroupCandidates::listNearNeighbours(CardMask jokerPart) {
    // Per suit the ordinary cards that each have a near card of their suit in the group
    // (a wild joker of that suit counts as its natural self); the group is one such subset
    // of every suit.
    listPartneredUnions(mSuitCards, jokerPart, mNear);
}

void GroupCandidates::listPureRunGroups() { listPartneredUnions(mSuitAll, 0, mNext); }

void GroupCandidates::listPartneredUnions(const std::array<CardMask, 4>& suitCards, CardMask helpers,
                                          const std::array<CardMask, MAX_ARRANGED_CARDS>& partners) {
    // Every union of one partnered subset of each suit, with the helpers added.
    std::array<std::size_t, 4> counts{};
    std::array<CardMask*, 4> subsets{};
    // The four lists lie end to end in mSubsets, which is scratch space overwritten by the next
    // call.
    CardMask* free = mSubsets.data();
    for (std::size_t suit = 0; suit < 4; ++suit) {
        subsets[suit] = free;
        counts[suit] = partneredSubsets(suitCards[suit], helpers, partners, free);
        free += counts[suit];
    }
    // A suit without cards still offers its empty subset, so no loop runs zero times and groups
    // that lack a suit are reached.
    for (std::size_t a = 0; a < counts[0]; ++a) {
        for (std::size_t b = 0; b < counts[1]; ++b) {
            for (std::size_t c = 0; c < counts[2]; ++c) {
                for (std::size_t d = 0; d < counts[3]; ++d) {
                    list(static_cast<CardMask>(subsets[0][a] | subsets[1][b] | subsets[2][c] |
                                               subsets[3][d] | helpers));
                }
            }
        }
    }
}

// A counting sort by lowest card. Counts are stored one place up, so the running sums turn into
// start positions: lowest cards 0, 0, 2 give starts 0, 2, 2, 3, and card 1 gets an empty range.
void GroupCandidates::sortCandidates() {
    mStart.fill(0);
    for (std::size_t index = 0; index < mFoundCount; ++index) {
        ++mStart[static_cast<std::size_t>(lowestCard(mFound[index])) + 1];
    }
    for (std::size_t card = 1; card < mStart.size(); ++card) {
        mStart[card] += mStart[card - 1];
    }
    // The write positions move on a copy, because startingAt() still needs the untouched starts.
    std::array<std::size_t, MAX_ARRANGED_CARDS> next{};
    for (std::size_t card = 0; card < next.size(); ++card) {
        next[card] = mStart[card];
    }
    for (std::size_t index = 0; index < mFoundCount; ++index) {
        const auto card = static_cast<std::size_t>(lowestCard(mFound[index]));
        mSorted[next[card]++] = mFound[index];
    }
}

// A view into mSorted, not a copy; the next build() changes what it shows.
std::span<const CardMask> GroupCandidates::startingAt(int card) const {
    const auto index = static_cast<std::size_t>(card);
    return {mSorted.data() + mStart[index], mStart[index + 1] - mStart[index]};
}

std::span<const CardMask> GroupCandidates::smallSequences() const {
    return {mSmall.data(), mSmallCount};
}

// The reference points into a fixed table with one entry per mask, so it stays good while other
// groups are judged, until a later hand reuses the entry.
const GroupVerdict& GroupCandidates::verdict(CardMask group) {
    GroupVerdict& verdict = mVerdicts[group];
    if (mVerdictStamp[group] == mStamp) {
        return verdict;
    }
    mVerdictStamp[group] = mStamp;
    const Meld meld = meldOf(group);
    verdict.mState = mShowRules.isValidMeldGroup(meld);
    // Pure runs cover every card, and a card in a run has a neighbour of its run in the
    // group: without that the test cannot hold, and is not run.
    bool everyCardHasNeighbour = true;
    for (CardMask rest = group; rest != 0 && everyCardHasNeighbour;
         rest = static_cast<CardMask>(rest & (rest - 1))) {
        everyCardHasNeighbour = (mNext[static_cast<std::size_t>(lowestCard(rest))] & group) != 0;
    }
    verdict.mPureRuns = everyCardHasNeighbour && mShowRules.isPureSequence(meld);
    // The class already ran isSequence: a run that is not strictly pure is IMPURE_SEQ
    // exactly when isSequence holds, and SET, JOKER_MELD and NONE mean it did not.
    verdict.mSequence = verdict.mState == MeldState::IMPURE_SEQ ||
                        (verdict.mState == MeldState::PURE_SEQ && mShowRules.isSequence(meld));
    // One- and two-card groups do not rely on what the class implies; the sequence test is asked
    // directly.
    if (meld.getCardCount() < 3) {
        verdict.mSequence = mShowRules.isSequence(meld);
    }
    verdict.mSum = mScoring.getMeldSum(meld);
    return verdict;
}

// Taking the lowest bit first yields hand order. The meld holds the hand's own card pointers.
Meld GroupCandidates::meldOf(CardMask group) const {
    Meld meld;
    for (CardMask rest = group; rest != 0; rest = static_cast<CardMask>(rest & (rest - 1))) {
        meld.mCards.push_back(mHand[static_cast<std::size_t>(lowestCard(rest))]);
    }
    return meld;
}

bool GroupCandidates::oneSuit(CardMask group) const {
    // Jokers are left out whatever their suit, so a group of jokers alone counts as one suit.
    const CardMask ordinary = static_cast<CardMask>(group & ~mJokerCards);
    for (const CardMask suit : mSuitCards) {
        if ((ordinary & ~suit) == 0) {
            return true;
        }
    }
    return false;
}

bool GroupCandidates::mayBeValid(CardMask group) const {
    const CardMask ordinary = static_cast<CardMask>(group & ~mJokerCards);
    const CardMask jokerPart = static_cast<CardMask>(group & mJokerCards);
    const int ordinaryCount = cardCount(ordinary);
    // This return must come before lowestCard() below, which has no defined result for an empty
    // mask.
    if (ordinaryCount <= 1 || (oneSuit(group) && jokersFillGaps(ordinary, cardCount(jokerPart)))) {
        return true;
    }
    const int first = lowestCard(ordinary);
    const CardMask sameRank =
        mRankCards[static_cast<std::size_t>(mHand[static_cast<std::size_t>(first)]->mFaceValue)];
    bool distinctSuits = true;
    for (const CardMask suit : mSuitCards) {
        distinctSuits = distinctSuits && cardCount(static_cast<CardMask>(ordinary & suit)) <= 1;
    }
    if ((ordinary & ~sameRank) == 0 && distinctSuits) {
        return true;
    }
    // Without a joker only the shapes above can hold; with one, each ordinary card still needs a
    // near card inside the group.
    if (jokerPart == 0) {
        return false;
    }
    for (CardMask rest = ordinary; rest != 0; rest = static_cast<CardMask>(rest & (rest - 1))) {
        if ((mNear[static_cast<std::size_t>(lowestCard(rest))] & group) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace velmora
