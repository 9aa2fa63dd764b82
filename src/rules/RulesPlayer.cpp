// The seat's rule operations on its own hand and groups.
#include "rules/RulesPlayer.h"

namespace velmora {

RulesPlayer::RulesPlayer(const JokerContext& jokers)
    : mRummy(jokers), mShowRules(jokers), mScoring(jokers), mPolicy(jokers) {}

// Delegation leaves no room for other initialisers, so the flag is set in the body, after the
// shared members are built.
RulesPlayer::RulesPlayer(const JokerContext& jokers, bool isAI) : RulesPlayer(jokers) {
    mIsAI = isAI;
}

void RulesPlayer::reset() {
    Player::reset();
    mPlayerMelds.clear();
}

void RulesPlayer::sort() {
    // The finder works on card components, so the hand is translated to components, ordered, and
    // translated back to its objects.
    CardList cards = getCardComponents(mCards);
    mRummy.sort(cards);
    mCards = getCardGameObjects(cards);
}

MeldList RulesPlayer::getAllMelds() const {
    // getMelds takes the cards it uses out of its list, so it gets a local copy and mCards stays
    // whole.
    CardList cards = getCardComponents(mCards);
    return mRummy.getMelds(cards);
}

bool RulesPlayer::isShowCorrect() const {
    CardList cards = getCardComponents(mCards);
    return isShowCorrect(cards);
}

Card* RulesPlayer::getDiscardCard() const {
    const Card* chosen = mPolicy.chooseDiscardCard(mCards);
    // The policy may choose nothing, and the null test must come before the dereference. A chosen
    // card is mapped back to the hand's own object.
    return chosen == nullptr ? nullptr : getCardGameObject(*chosen);
}

CardList RulesPlayer::getGameObjects(const MeldList& melds) const {
    CardList objects;
    for (const Meld& meld : melds) {
        objects.append(getMeldGameObjects(meld));
    }
    return objects;
}

std::string RulesPlayer::getMeldString() const {
    std::string text;
    for (const Meld& meld : mPlayerMelds) {
        text += meld.toString();
        text += ' ';
    }
    return text;
}

}  // namespace velmora
