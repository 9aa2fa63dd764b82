// The losing points of a hand from its groups: the cards outside valid groups, and with
// only one sequence the sets and joker groups too, capped at 80; 80 without a pure run.
#pragma once

#include "cards/JokerContext.h"
#include "rules/Meld.h"
#include "rules/ShowRules.h"

namespace velmora {

// The charge for a hand without a pure run, the cap, and the charge for a player who left.
inline constexpr int MAX_LOSING_POINTS = 80;

class HandScoring {
public:
    explicit HandScoring(const JokerContext& jokers) : mJokers(&jokers), mShowRules(jokers) {}

    // The points of the group's cards that are not jokers.
    int getMeldSum(const Meld& meld) const;
    // The losing points of the groups, walked in order.
    int getLosingPoints(const MeldList& melds) const;

private:
    const JokerContext* mJokers;
    ShowRules mShowRules;
};

}  // namespace velmora
