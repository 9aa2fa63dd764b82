// The rules engine works on card objects: the hand's cards are made once here, and the
// groups point into them.
#include "table/model/DeclarationScore.h"

#include "rules/ShowRules.h"

#include <algorithm>

namespace velmora {

DeclarationScore scoreDeclaration(const std::vector<CardId>& hand, const std::vector<std::vector<CardId>>& groups,
                                  std::optional<CardId> jokerCard) {
    std::vector<Card> cards;
    cards.reserve(hand.size());
    for (const CardId id : hand) {
        cards.push_back(cardOf(id));
    }
    auto cardFor = [&](CardId id) -> Card* {
        const auto found = std::find(hand.begin(), hand.end(), id);
        return found == hand.end() ? nullptr : &cards[static_cast<std::size_t>(found - hand.begin())];
    };
    MeldList melds;
    std::vector<bool> grouped(hand.size(), false);
    for (const std::vector<CardId>& group : groups) {
        if (group.empty() || melds.size() + 1 >= MeldList::capacity()) {
            continue; // the last place is kept for the loose cards
        }
        Meld meld;
        for (const CardId id : group) {
            if (Card* card = cardFor(id)) {
                meld.mCards.push_back(card);
                grouped[static_cast<std::size_t>(card - cards.data())] = true;
            }
        }
        melds.push_back(meld);
    }
    Meld loose;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!grouped[i]) {
            loose.mCards.push_back(&cards[i]);
        }
    }
    if (!loose.mCards.empty()) {
        melds.push_back(loose);
    }
    // Turned up as the joker card, a printed joker makes every Two wild, as on the table.
    Card joker = jokerCard ? cardOf(*jokerCard) : Card{};
    turnUpJokerCard(joker);
    const JokerContext jokers(jokerCard ? &joker : nullptr);
    return DeclarationScore{ShowRules(jokers).isShow(melds), HandScoring(jokers).getLosingPoints(melds)};
}

} // namespace velmora
