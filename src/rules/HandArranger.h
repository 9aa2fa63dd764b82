// The exact arranger: the best way to declare a hand, found by trying every way to cut it
// into groups rather than the meld finder's one greedy pass.
//
// For fourteen cards it answers whether one card can be put down and the other thirteen
// grouped into a valid show, and how; when no show exists it gives the card to put down
// and the grouping of the rest with the fewest losing points. For thirteen cards (or
// fewer) it gives a valid show when there is one, else the grouping with the fewest losing
// points. Groups are judged and scored only by the rules' own tests (ShowRules, HandScoring),
// so the table can never judge the answer differently. Among equally good answers it
// prefers natural groups: pure runs, then runs of one suit completed by jokers, then sets,
// then sets completed by jokers, over the runs of mixed suits the sequence test also takes.
//
// The grouping searched is the one a player can make at the table: groups of three or more
// cards, and the cards left out of every group, which the declaration adds as one more
// group. An arranger keeps all its working tables inside itself (about a megabyte): make
// one and reuse it; arrange() allocates nothing.
#pragma once

#include "cards/CardList.h"
#include "cards/JokerContext.h"
#include "rules/GroupCandidates.h"
#include "rules/HandScoring.h"
#include "rules/Meld.h"
#include "rules/ShowRules.h"

#include <array>
#include <cstdint>

namespace velmora {

struct Arrangement {
    // The declaration of mGroups and mLoose is a valid show.
    bool mDeclare = false;
    // With fourteen cards: the card to put down (the closing card of a show, else the
    // discard that leaves the fewest points); null for a smaller hand.
    Card* mSetAside = nullptr;
    // Groups of three or more cards, in the order to declare them.
    MeldList mGroups;
    // The cards in no group; the declaration adds them as one more group.
    Meld mLoose;
    // getLosingPoints of the declaration.
    int mPoints = MAX_LOSING_POINTS;

    // mGroups followed by mLoose when it holds cards: what the table declares.
    MeldList declaration() const;
};

class HandArranger {
public:
    explicit HandArranger(const JokerContext& jokers);

    // hand holds at most MAX_ARRANGED_CARDS cards; they are not changed.
    Arrangement arrange(const CardList& hand);

    // The best totals of the points search from one position (points times a scale plus
    // the naturalness of the groups), by how the hand ends.
    struct Totals {
        int mWithTwoSequences;  // penalty, the hand ending with two sequences and a pure run
        int mWithPureRun;       // penalty and melded cards, the hand ending with a pure run
        int mAny;               // penalty and melded cards, however the hand ends
    };

private:
    struct MemoEntry {
        std::uint32_t mKey = 0;
        std::uint32_t mStamp = 0;
        Totals mTotals{};
    };

    struct Choice;
    // Calls visit(choice, total) for every way to place the lowest remaining card, until
    // visit returns true; true when it did.
    template <typename Visit>
    bool forEachShowChoice(CardMask remaining, unsigned state, const Visit& visit);
    template <typename Visit>
    bool forEachPointsChoice(CardMask remaining, unsigned state, const Visit& visit);
    int showCost(CardMask remaining, unsigned state);
    Totals pointsCost(CardMask remaining, unsigned state);
    // Walks the best choices from a position into the answer.
    void traceShow(CardMask remaining, unsigned state, Arrangement& answer);
    void tracePoints(CardMask remaining, unsigned state, int objective, Arrangement& answer,
                     CardMask& loose);
    void follow(const Choice& choice, Arrangement& answer, CardMask& loose) const;
    bool arrangeShow(bool setAside, Arrangement& answer);
    void arrangeForPoints(bool setAside, Arrangement& answer);
    int naturalCost(CardMask group, const GroupVerdict& verdict) const;

    MemoEntry* findMemo(std::uint32_t key);

    ShowRules mShowRules;
    HandScoring mScoring;
    GroupCandidates mCandidates;
    std::array<Card*, MAX_ARRANGED_CARDS> mHand{};
    int mCount = 0;

    static constexpr std::size_t MEMO_SIZE = std::size_t{1} << 15;
    std::array<MemoEntry, MEMO_SIZE> mMemo{};
    std::uint32_t mStamp = 0;
};

}  // namespace velmora
