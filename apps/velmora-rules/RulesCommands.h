// The six inspections of velmora-rules, each giving the JSON object it prints.
#pragma once

#include "cards/CardList.h"
#include "cards/JokerContext.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace velmora::rulescli {

using Json = nlohmann::ordered_json;

// {"melds":[[...],...],"leftover":[...]}: the finder's melds of the cards in their order.
Json findMelds(const CardList& hand, const JokerContext& jokers);
// {"cards":[...]}: the hand in the finder's meld order.
Json sortHand(const CardList& hand, const JokerContext& jokers);
// {"state":"PURE_SEQ"}: the class of one group.
Json classifyGroup(const CardList& group, const JokerContext& jokers);
// {"valid":true,"points":0}: a declaration of these groups and its losing points.
Json judgeShow(const std::vector<CardList>& groups, const JokerContext& jokers);
// {"take":false,"discard":"Kc:0","declare":false}: the computer's choices; "take" only
// when an open card is given, "discard" null when nothing is put down.
Json decideTurn(const CardList& hand, Card* openCard, const JokerContext& jokers);

// {"declare":true,"close":"7h:1","groups":[[...],...],"points":0}: the exact arranger's best
// declaration. Fourteen cards name the card put down: "close" for a show, else "discard"
// (the one that leaves the fewest points); "groups" end with the loose cards, if any.
Json arrangeBest(const CardList& hand, const JokerContext& jokers);

}  // namespace velmora::rulescli
