// Group classification and declaration checks.
#include "rules/ShowRules.h"

#include "rules/CardSorters.h"
#include "rules/StableSort.h"

#include <cstdlib>

namespace velmora {

namespace {

// Signed, because the checks below add and subtract these counts and compare them with int totals.
int count(const CardList& cards) {
    return static_cast<int>(cards.size());
}

// Counts the cards in all the melds together, not the melds, so the result can be held against a
// group's card count.
int count(const MeldList& melds) {
    return static_cast<int>(countCards(melds));
}

// cards are in the order of key; a gap is a key difference minus one.
bool jokersFillGaps(const CardList& cards, const CardList& jokers, int initialMeldCount,
                    int Card::*key) {
    // Keys 9, 7 and 6 in one suit differ by 2 and 1, which makes one gap, so one joker is enough.
    int gaps = 0;
    if (cards.size() >= 2) {
        for (std::size_t next = 1; next < cards.size(); ++next) {
            const Card& higher = *cards[next - 1];
            const Card& lower = *cards[next];
            const int difference = std::abs(higher.*key - lower.*key);
            // A second suit or a repeated key rules out a single run, however many jokers there
            // are.
            if (higher.mSymbol != lower.mSymbol || difference == 0) {
                return false;
            }
            gaps += difference - 1;
        }
    }
    // Spare jokers are allowed, but cards and jokers together must make up the whole group.
    return count(jokers) >= gaps && initialMeldCount == count(cards) + count(jokers);
}

}  // namespace

// The tests run from the strictest class to the loosest and the first match wins, so a pure run is
// never reported as an impure one. The copy is renewed before each test that may change it,
// because the finder's methods reorder lists or take cards out of them.
MeldState ShowRules::isValidMeldGroup(const Meld& meld) const {
    const int cardCount = static_cast<int>(meld.getCardCount());
    if (cardCount < 3) {
        return MeldState::NONE;
    }
    Meld copy = meld;
    if (Rummy::isPureSequence(copy)) {
        return MeldState::PURE_SEQ;
    }
    if (isSequence(meld)) {
        return MeldState::IMPURE_SEQ;
    }
    copy = meld;
    if (Rummy::isValidSet(copy, 2)) {
        return MeldState::SET;
    }
    copy = meld;
    const CardList jokers = mRummy.getJokers(copy.mCards);
    const int jokerCount = count(jokers);
    if (jokerCount >= 1 && Rummy::isValidSet(copy, count(copy.mCards) - jokerCount)) {
        return MeldState::JOKER_MELD;
    }
    // Two jokers and one other card in a group of three end here, since isSequence does not fill
    // gaps around a single card.
    if (jokerCount == cardCount - 1) {
        return MeldState::JOKER_MELD;
    }
    return MeldState::NONE;
}

// The finder must use up every card: a run of three with a stray fourth card gives 3 against 4 and
// fails.
bool ShowRules::isPureSequence(const Meld& meld) const {
    CardList cards = meld.mCards;
    return count(mRummy.getAllSequences(cards)) == static_cast<int>(meld.getCardCount());
}

// Makes several attempts, each on a fresh copy because the finder removes what it uses. The first
// three need a joker and pass when jokers and melded cards add up to the whole group, so one
// leftover card fails them.
bool ShowRules::isSequence(const Meld& meld) const {
    const int cardCount = static_cast<int>(meld.getCardCount());
    CardList all = meld.mCards;
    stableSort(all, RankSorter{});

    // The other cards make runs and beginnings of runs, the jokers fill in.
    CardList work = meld.mCards;
    CardList jokers = mRummy.getJokers(work);
    if (!jokers.empty() && count(jokers) + count(mRummy.getSequenceMelds(work)) == cardCount) {
        return true;
    }

    // A wild joker may stand in a beginning of a run as its natural self.
    work = all;
    // The beginnings are searched before the jokers are taken out. A joker used in a beginning has
    // then left the list, and getJokers counts only the others, so no card is counted twice.
    MeldList halfSequences = mRummy.getHalfSequences(work);
    jokers = mRummy.getJokers(work);
    if (!jokers.empty() && count(jokers) + count(halfSequences) == cardCount) {
        return true;
    }

    // Unlike the first attempt, no pure runs are taken out beforehand, so their cards can join a
    // beginning that crosses a gap.
    work = all;
    jokers = mRummy.getJokers(work);
    if (!jokers.empty() && count(jokers) + count(mRummy.getHalfSequences(work)) == cardCount) {
        return true;
    }

    // One suit whose gaps the jokers can fill.
    jokers = mRummy.getJokers(all);
    // jokersFillGaps would find no gap in a lone card and accept it, so that case must stop here.
    if (all.size() <= 1) {
        return false;
    }
    stableSort(all, RankSorter{});
    // An Ace and a 3 of one suit with one joker fail with the Ace high, but leave a single gap
    // with the Ace low.
    return isValidRankSequenceWithJokers(all, jokers, cardCount) ||
           isValidValueSequenceWithJokers(all, jokers, cardCount);
}

bool ShowRules::isValidRankSequenceWithJokers(const CardList& cards, const CardList& jokers,
                                              int initialMeldCount) {
    return jokersFillGaps(cards, jokers, initialMeldCount, &Card::mRank);
}

bool ShowRules::isValidValueSequenceWithJokers(const CardList& cards, const CardList& jokers,
                                               int initialMeldCount) {
    // The cards arrive in rank order, where an Ace stands at the high end; neighbours must be
    // adjacent by face value before their gaps are measured.
    CardList byFaceValue = cards;
    stableSort(byFaceValue, ValueSorter{});
    return jokersFillGaps(byFaceValue, jokers, initialMeldCount, &Card::mFaceValue);
}

// The order of the groups matters, because counting ends at the first invalid one. Groups of 4, 3,
// 3 and 3 cards pass with 13 cards if the first is a pure run and another is a run of either kind.
bool ShowRules::isShow(const MeldList& melds) const {
    int cardsCounted = 0;
    int sequences = 0;
    bool pureSequenceSeen = false;
    bool longGroupSeen = false;
    for (const Meld& group : melds) {
        const MeldState state = isValidMeldGroup(group);
        if (state == MeldState::HALF_SET || state == MeldState::HALF_RUMMY ||
            state == MeldState::NONE) {
            break;
        }
        const int groupCount = static_cast<int>(group.getCardCount());
        cardsCounted += groupCount;
        if (isPureSequence(group)) {
            // A pure group of six or more can be parted into two runs of three, so it meets the
            // two-sequence demand alone. An impure run counts once at any length.
            sequences += groupCount >= 6 ? 2 : 1;
            pureSequenceSeen = true;
        } else if (isSequence(group)) {
            sequences += 1;
        }
        longGroupSeen = longGroupSeen || groupCount >= 4;
    }
    return cardsCounted > 12 && sequences > 1 && pureSequenceSeen && longGroupSeen;
}

bool ShowRules::isShowCorrect(CardList& cards) const {
    // getMelds lists pure runs first, then sets, then the beginnings, so a beginning left
    // unfinished cuts off only the groups after it.
    return isShow(mRummy.getMelds(cards));
}

bool ShowRules::isValidMeld(const Meld& meld) const {
    const int cardCount = static_cast<int>(meld.getCardCount());
    if (cardCount < 3) {
        return false;
    }
    if (isPureSequence(meld) || isSequence(meld)) {
        return true;
    }
    CardList rest = meld.mCards;
    const CardList jokers = mRummy.getJokers(rest);
    // No joker is needed here: a plain set of three gives 0 + 3. Pairs count only when getSetMelds
    // finds at least two of them.
    if (count(jokers) + count(mRummy.getSetMelds(rest)) == cardCount) {
        return true;
    }
    rest = meld.mCards;
    // Called only to take the jokers out of the fresh copy; the list found above still holds for
    // the count. A single pair then passes with one joker, as 1 + 2 = 3.
    mRummy.getJokers(rest);
    if (!jokers.empty() && count(jokers) + count(mRummy.getHalfSets(rest)) == cardCount) {
        return true;
    }
    return count(jokers) == cardCount - 1;
}

}  // namespace velmora
