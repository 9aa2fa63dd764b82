// The groups one hand can form, for the exact arranger. A group is a set of the hand's cards
// written as a bit mask; what the rules say about it (its class, whether it is pure runs or
// a sequence, its points) comes from the rules' own tests and is kept per mask for the
// length of one arrangement.
//
// Trying every subset of fourteen cards with those tests would take too long, so the
// candidates are listed by shape: a group can only be valid when its ordinary cards are of
// one rank in distinct suits, or of one suit with no more gaps than it has jokers, or are
// at most one card among jokers, or when it holds a joker and every ordinary card has a
// card of its suit at most two ranks away.
// That is a consequence of the tests (every way they accept a group needs one of these), so
// no valid group is left out; the tests then decide each candidate.
#pragma once

#include "cards/Card.h"
#include "cards/JokerContext.h"
#include "rules/HandScoring.h"
#include "rules/MeldState.h"
#include "rules/ShowRules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace velmora {

inline constexpr int MAX_ARRANGED_CARDS = 14;
inline constexpr std::size_t ARRANGED_SUBSETS = std::size_t{1} << MAX_ARRANGED_CARDS;

// Bit i stands for card i of the hand being arranged.
using CardMask = std::uint16_t;

inline int cardCount(CardMask mask) {
    return __builtin_popcount(mask);
}
inline int lowestCard(CardMask mask) {
    return __builtin_ctz(mask);
}

// What the rules' tests say about one group.
struct GroupVerdict {
    MeldState mState = MeldState::NONE;
    bool mPureRuns = false;  // ShowRules::isPureSequence
    bool mSequence = false;  // ShowRules::isSequence
    int mSum = 0;            // HandScoring::getMeldSum

    // A group a declaration walks past (isShow stops at any other).
    bool valid() const {
        return mState != MeldState::NONE && mState != MeldState::HALF_SET &&
               mState != MeldState::HALF_RUMMY;
    }
};

class GroupCandidates {
public:
    explicit GroupCandidates(const JokerContext& jokers);

    // Starts a new hand of at most MAX_ARRANGED_CARDS cards, in the order the masks number
    // them. withPureRunGroups also lists groups made of several pure runs, which are not
    // valid groups yet count as sequences when a hand is scored.
    void build(std::span<Card* const> hand, bool withPureRunGroups);

    // The candidates (three cards or more) whose lowest card is card.
    std::span<const CardMask> startingAt(int card) const;
    // The one- and two-card groups that count as a sequence (jokers alone, two neighbours
    // of one suit): a declaration's loose cards may be such a group.
    std::span<const CardMask> smallSequences() const;

    // The rules' verdict on the group, worked out once per hand.
    const GroupVerdict& verdict(CardMask group);
    // The group's cards as a meld, in hand order.
    Meld meldOf(CardMask group) const;

    // The shape test above, with runs of one suit held to gaps their jokers can fill (or
    // to near neighbours); false only for groups the rules cannot accept.
    bool mayBeValid(CardMask group) const;

    CardMask jokers() const { return mJokerCards; }
    CardMask all() const { return mAll; }
    // Points of one card (a joker 0), as the scoring counts them.
    int points(int card) const { return mPoints[static_cast<std::size_t>(card)]; }
    // The ordinary cards of the group are all of one suit.
    bool oneSuit(CardMask group) const;

private:
    void list(CardMask group);
    void listSameRank(CardMask jokerPart);
    void listOneSuit(CardMask jokerPart);
    void listNearNeighbours(CardMask jokerPart);
    void listPureRunGroups();
    void listPartneredUnions(const std::array<CardMask, 4>& suitCards, CardMask helpers,
                             const std::array<CardMask, MAX_ARRANGED_CARDS>& partners);
    // The ordinary cards (of one suit) have distinct ranks, or distinct face values, with
    // no more gaps between them than there are jokers: the run test of a suit with jokers.
    bool jokersFillGaps(CardMask ordinary, int jokerCount) const;
    // Subsets of cards of one suit in which every card has a partner (by partners) within
    // the subset or in helpers; the empty subset first.
    std::size_t partneredSubsets(CardMask cards, CardMask helpers,
                                 const std::array<CardMask, MAX_ARRANGED_CARDS>& partners,
                                 CardMask* out) const;
    void sortCandidates();

    ShowRules mShowRules;
    HandScoring mScoring;

    std::array<Card*, MAX_ARRANGED_CARDS> mHand{};
    int mCount = 0;
    CardMask mAll = 0;
    CardMask mJokerCards = 0;
    std::array<CardMask, 4> mSuitCards{};      // ordinary cards by suit
    std::array<CardMask, 4> mSuitAll{};        // every card of the suit, wild jokers too
    std::array<CardMask, 14> mRankCards{};     // ordinary cards by face value
    std::array<CardMask, MAX_ARRANGED_CARDS> mNear{};   // Rummy::isHalfSequence partners
    std::array<CardMask, MAX_ARRANGED_CARDS> mNext{};   // Rummy::isSequence partners
    std::array<int, MAX_ARRANGED_CARDS> mPoints{};
    std::array<int, MAX_ARRANGED_CARDS> mRanks{};       // Ace 14
    std::array<int, MAX_ARRANGED_CARDS> mFaceValues{};  // Ace 1

    // Per hand: whether a mask was listed, and its verdict; a stamp tells this hand's
    // entries from older ones, so a new hand clears nothing.
    std::uint32_t mStamp = 0;
    std::array<std::uint32_t, ARRANGED_SUBSETS> mListedStamp{};
    std::array<std::uint32_t, ARRANGED_SUBSETS> mVerdictStamp{};
    std::array<GroupVerdict, ARRANGED_SUBSETS> mVerdicts{};

    std::array<CardMask, ARRANGED_SUBSETS> mFound{};
    std::size_t mFoundCount = 0;
    std::array<CardMask, ARRANGED_SUBSETS> mSorted{};
    std::array<std::size_t, MAX_ARRANGED_CARDS + 1> mStart{};
    // Per suit the subsets of the suit's cards, one suit after the other: the suits share
    // at most fourteen cards, so they need at most 2^14 + 4 entries together.
    std::array<CardMask, ARRANGED_SUBSETS + 4> mSubsets{};
    std::array<CardMask, 128> mSmall{};
    std::size_t mSmallCount = 0;
};

}  // namespace velmora
