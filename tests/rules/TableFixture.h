// Builds hands, groups and a joker card from the card notation, so tables of cases read
// like the cards on the table: "Ah Kh Qh", groups split by "|".
#pragma once

#include "cards/CardFactory.h"
#include "cards/CardList.h"
#include "cards/CardNotation.h"
#include "cards/JokerContext.h"
#include "rules/Meld.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

namespace velmora::testing {

class Table {
public:
    // jokerCard in the notation ("7c", "PJ"); empty for a table without one.
    explicit Table(std::string_view jokerCard = "") {
        if (!jokerCard.empty()) {
            mJokerCard = *parseCardNotation(jokerCard).card;
            turnUpJokerCard(mJokerCard);
            mJokers.mJokerCard = &mJokerCard;
        }
    }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // A new card object for one token.
    Card* card(std::string_view token) {
        const CardParseResult parsed = parseCardNotation(token);
        EXPECT_TRUE(parsed) << parsed.error;
        Card* made = mFactory.createCard();
        *made = parsed.card.value_or(Card{});
        return made;
    }

    // New card objects for blank-separated tokens, in order.
    CardList hand(std::string_view text) {
        CardList cards;
        std::istringstream tokens{std::string(text)};
        std::string token;
        while (tokens >> token) {
            cards.push_back(card(token));
        }
        return cards;
    }

    Meld meld(std::string_view text) { return Meld(hand(text)); }

    // Groups separated by "|".
    MeldList groups(std::string_view text) {
        MeldList melds;
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t bar = std::min(text.find('|', start), text.size());
            melds.push_back(meld(text.substr(start, bar - start)));
            start = bar + 1;
        }
        return melds;
    }

    const JokerContext& jokers() const { return mJokers; }

private:
    PlainCardFactory mFactory;
    Card mJokerCard;
    JokerContext mJokers;
};

// The notation of the cards joined by blanks, deck 0 left out: "Ah Kh 8s:1 PJ".
inline std::string names(const CardList& cards) {
    std::string text;
    for (const Card* card : cards) {
        if (!text.empty()) {
            text += ' ';
        }
        if (card == nullptr) {
            text += "null";
            continue;
        }
        std::string name = toNotation(*card);
        if (name.size() > 2 && name.compare(name.size() - 2, 2, ":0") == 0) {
            name.resize(name.size() - 2);
        }
        text += name;
    }
    return text;
}

// The melds' names separated by " | ".
inline std::string names(const MeldList& melds) {
    std::string text;
    for (const Meld& meld : melds) {
        if (!text.empty()) {
            text += " | ";
        }
        text += names(meld.mCards);
    }
    return text;
}

}  // namespace velmora::testing
