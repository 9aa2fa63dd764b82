// Judging groups and declarations: the class of one group, whether it is a pure or an
// impure run, whether a declaration is valid, whether the computer may declare its hand,
// and the looser test the computer's declaration applies to each of its melds. Every test
// works on copies: the groups passed in keep their order.
#pragma once

#include "cards/CardList.h"
#include "cards/JokerContext.h"
#include "rules/Meld.h"
#include "rules/MeldState.h"
#include "rules/Rummy.h"

namespace velmora {

class ShowRules {
public:
    explicit ShowRules(const JokerContext& jokers) : mRummy(jokers) {}

    MeldState isValidMeldGroup(const Meld& meld) const;
    // The group consists of pure runs only (two separate runs also pass).
    bool isPureSequence(const Meld& meld) const;
    // The group is a run, possibly completed with jokers.
    bool isSequence(const Meld& meld) const;
    // cards sorted by rank descending; true when the jokers can fill the gaps of a one-suit
    // run with the Ace high and the group holds exactly these cards and jokers.
    static bool isValidRankSequenceWithJokers(const CardList& cards, const CardList& jokers,
                                              int initialMeldCount);
    // The same with the Ace low; sorts a copy of cards by face value itself.
    static bool isValidValueSequenceWithJokers(const CardList& cards, const CardList& jokers,
                                               int initialMeldCount);
    // At least 13 cards in valid groups before the first invalid one, two sequences, one
    // of them pure, and a group of four or more.
    bool isShow(const MeldList& melds) const;
    // isShow of the finder's melds; cards is left holding the finder's leftovers.
    bool isShowCorrect(CardList& cards) const;
    bool isValidMeld(const Meld& meld) const;

    const Rummy& rummy() const { return mRummy; }

private:
    Rummy mRummy;
};

}  // namespace velmora
