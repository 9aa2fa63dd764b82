// Points of groups and hands.
#include "rules/HandScoring.h"

namespace velmora {

int HandScoring::getMeldSum(const Meld& meld) const {
    int sum = 0;
    for (const Card* card : meld.mCards) {
        if (!card->isJoker(*mJokers)) {
            sum += card->mValue;
        }
    }
    return sum;
}

int HandScoring::getLosingPoints(const MeldList& melds) const {
    int sequences = 0;
    bool pureSequenceSeen = false;
    int meldedTotal = 0;
    int penaltyTotal = 0;
    for (const Meld& group : melds) {
        const int sum = getMeldSum(group);
        if (mShowRules.isPureSequence(group)) {
            sequences += group.getCardCount() >= 6 ? 2 : 1;
            pureSequenceSeen = true;
        } else if (mShowRules.isSequence(group)) {
            sequences += 1;
            meldedTotal += sum;
        }
        switch (mShowRules.isValidMeldGroup(group)) {
        case MeldState::SET:
        case MeldState::JOKER_MELD:
            meldedTotal += sum;
            break;
        case MeldState::PURE_SEQ:
        case MeldState::IMPURE_SEQ:
            break;
        default:
            penaltyTotal += sum;
            break;
        }
    }
    if (!pureSequenceSeen) {
        return MAX_LOSING_POINTS;
    }
    // Two-card runs count as sequences too, so with two sequences the invalid groups can
    // still be worth more than the cap: the cap holds on both paths.
    const int total = sequences >= 2 ? penaltyTotal : penaltyTotal + meldedTotal;
    return total >= MAX_LOSING_POINTS ? MAX_LOSING_POINTS : total;
}

}  // namespace velmora
