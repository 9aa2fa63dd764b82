// Runs the rules engine for one command and shapes its answer.
#include "RulesCommands.h"

#include "cards/CardNotation.h"
#include "rules/HandArranger.h"
#include "rules/HandScoring.h"
#include "rules/RulesPlayer.h"
#include "rules/Rummy.h"
#include "rules/ShowRules.h"

#include <memory>

namespace velmora::rulescli {

namespace {

// Keeps the order of the cards. Starting from an array makes an empty list print as [] and not as
// null.
Json notation(const CardList& cards) {
    Json list = Json::array();
    for (const Card* card : cards) {
        list.push_back(toNotation(*card));
    }
    return list;
}

}  // namespace

// getMelds is handed a copy of the hand, and what that copy holds afterwards is printed as the
// leftover, so the call has to come before the answer is built.
Json findMelds(const CardList& hand, const JokerContext& jokers) {
    const Rummy rummy(jokers);
    CardList leftover = hand;
    const MeldList melds = rummy.getMelds(leftover);
    Json meldList = Json::array();
    for (const Meld& meld : melds) {
        meldList.push_back(notation(meld.mCards));
    }
    return Json{{"melds", meldList}, {"leftover", notation(leftover)}};
}

Json sortHand(const CardList& hand, const JokerContext& jokers) {
    Rummy rummy(jokers);
    CardList cards = hand;
    return Json{{"cards", notation(rummy.sort(cards))}};
}

// The cards are judged together as one meld; they are not split or searched for smaller ones.
Json classifyGroup(const CardList& group, const JokerContext& jokers) {
    const ShowRules rules(jokers);
    return Json{{"state", std::string(toString(rules.isValidMeldGroup(Meld(group))))}};
}

// Validity and points are worked out separately from the same melds in the order given, so an
// invalid declaration still gets its points.
Json judgeShow(const std::vector<CardList>& groups, const JokerContext& jokers) {
    MeldList melds;
    for (const CardList& group : groups) {
        melds.push_back(Meld(group));
    }
    const ShowRules rules(jokers);
    const HandScoring scoring(jokers);
    return Json{{"valid", rules.isShow(melds)}, {"points", scoring.getLosingPoints(melds)}};
}

// The open card is only asked about, never put into mCards here: "discard" and "declare" are
// answers for the hand as given, even when "take" is true.
Json decideTurn(const CardList& hand, Card* openCard, const JokerContext& jokers) {
    RulesPlayer player(jokers, true);
    player.mCards = hand;
    Json answer = Json::object();
    if (openCard != nullptr) {
        answer["take"] = player.isDiscardCardUseful(openCard);
    }
    // No discard is a legal answer, so the pointer is tested before its notation is read.
    const Card* discard = player.getDiscardCard();
    answer["discard"] = discard == nullptr ? Json(nullptr) : Json(toNotation(*discard));
    answer["declare"] = player.isShowCorrect();
    return answer;
}

Json arrangeBest(const CardList& hand, const JokerContext& jokers) {
    // The arranger keeps its tables inside itself, too large for the stack.
    const auto arranger = std::make_unique<HandArranger>(jokers);
    const Arrangement best = arranger->arrange(hand);
    Json groups = Json::array();
    for (const Meld& meld : best.declaration()) {
        groups.push_back(notation(meld.mCards));
    }
    // The JSON type keeps insertion order, so the keys print in the order they are set here:
    // declare, then close or discard, then groups and points.
    Json answer = Json{{"declare", best.mDeclare}};
    if (best.mSetAside != nullptr) {
        // One set-aside card serves both cases, and mDeclare picks its key. When there is none,
        // neither key appears.
        answer[best.mDeclare ? "close" : "discard"] = toNotation(*best.mSetAside);
    }
    answer["groups"] = groups;
    answer["points"] = best.mPoints;
    return answer;
}

}  // namespace velmora::rulescli
