// What a seat's declaration is worth: its groups, with the hand's cards outside them as one
// more group, judged and scored by the rules engine against the table's joker card.
#pragma once

#include "cards/CardId.h"
#include "rules/HandScoring.h"

#include <optional>
#include <vector>

namespace velmora {

struct DeclarationScore {
    bool mValidShow = false; // two sequences, one pure, every card in a valid group
    int mPoints = 0;         // losing points, 0 to MAX_LOSING_POINTS
};

// hand holds every card of groups (the table checked that); empty groups are passed over.
DeclarationScore scoreDeclaration(const std::vector<CardId>& hand, const std::vector<std::vector<CardId>>& groups,
                                  std::optional<CardId> jokerCard);

} // namespace velmora
