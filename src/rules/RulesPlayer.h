// A seat with its rules: the record of Player plus the seat's meld finder, its groups as
// melds, and the rule operations the table asks a seat (show validation, scoring, the
// computer's choices). The table's joker card reaches it through the JokerContext given at
// construction, which must outlive the seat.
#pragma once

#include "cards/JokerContext.h"
#include "cards/Player.h"
#include "rules/ComputerPolicy.h"
#include "rules/HandScoring.h"
#include "rules/Meld.h"
#include "rules/MeldState.h"
#include "rules/Rummy.h"
#include "rules/ShowRules.h"

#include <string>

namespace velmora {

class RulesPlayer : public Player {
public:
    explicit RulesPlayer(const JokerContext& jokers);
    RulesPlayer(const JokerContext& jokers, bool isAI);

    Rummy mRummy;
    // The player's current groups; read by show validation and scoring.
    MeldList mPlayerMelds;

    // Also clears mPlayerMelds.
    void reset() override;

    // Rearranges mCards in the finder's meld order (the same card objects).
    void sort();
    // The finder's melds of the whole hand; the hand is not changed.
    MeldList getAllMelds() const;

    MeldState isValidMeldGroup(const Meld& meld) const { return mShowRules.isValidMeldGroup(meld); }
    bool isPureSequence(const Meld& meld) const { return mShowRules.isPureSequence(meld); }
    bool isSequence(const Meld& meld) const { return mShowRules.isSequence(meld); }
    static bool isValidRankSequenceWithJokers(const CardList& cards, const CardList& jokers,
                                              int initialMeldCount) {
        return ShowRules::isValidRankSequenceWithJokers(cards, jokers, initialMeldCount);
    }
    static bool isValidValueSequenceWithJokers(const CardList& cards, const CardList& jokers,
                                               int initialMeldCount) {
        return ShowRules::isValidValueSequenceWithJokers(cards, jokers, initialMeldCount);
    }
    bool isShow(const MeldList& melds) const { return mShowRules.isShow(melds); }
    // Whether the finder's melds of the hand make a valid declaration.
    bool isShowCorrect() const;
    bool isShowCorrect(CardList& cards) const { return mShowRules.isShowCorrect(cards); }
    bool isValidMeld(const Meld& meld) const { return mShowRules.isValidMeld(meld); }

    int getMeldSum(const Meld& meld) const { return mScoring.getMeldSum(meld); }
    // The losing points of mPlayerMelds.
    int getLosingPoints() const { return mScoring.getLosingPoints(mPlayerMelds); }

    bool isJoker(const Card& card) const { return mPolicy.isJoker(card); }
    bool ifExists(const Card& discardCard) const {
        return ComputerPolicy::ifExists(mCards, discardCard);
    }
    bool isDiscardCardUseful(Card* mDiscardCard) const {
        return mPolicy.isDiscardCardUseful(mCards, mDiscardCard);
    }
    // The hand's object to put down, or null.
    Card* getDiscardCard() const;

    CardList getMeldGameObjects(const Meld& meld) const { return getCardGameObjects(meld.mCards); }
    CardList getGameObjects(const MeldList& melds) const;
    // Each group's meld text followed by a blank.
    std::string getMeldString() const;

private:
    ShowRules mShowRules;
    HandScoring mScoring;
    ComputerPolicy mPolicy;
};

}  // namespace velmora
