// Cards, meld lists and player identities as table messages carry them: plain integers
// and strings, with no link to any card or seat on the receiving table. The table turns
// them into its own cards; these helpers only say whether the integers name a card of
// the shoe at all.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// Suit numbers on the wire: clubs 0, diamonds 1, spades 2, hearts 3, printed joker 4.
inline constexpr int WIRE_SUIT_COUNT = 5;
inline constexpr int WIRE_JOKER_SUIT = 4;
inline constexpr int WIRE_JOKER_FACE = -5;
inline constexpr int WIRE_DECK_COUNT = 2;

// A card as three integers: face value (Ace 1 .. King 13, printed joker -5), suit, deck.
struct WireCard {
    int faceValue = 0;
    int symbol = 0;
    int deckNumber = 0;
    bool operator==(const WireCard&) const = default;
};

// A card of a meld list: the three identity integers and the point value and rank that
// travel beside them.
struct WireMeldCard {
    int faceValue = 0;
    int value = 0;
    int rank = 0;
    int symbol = 0;
    int deckNumber = 0;
    bool operator==(const WireMeldCard&) const = default;
};

using WireMeld = std::vector<WireMeldCard>;
using WireMelds = std::vector<WireMeld>;

// A player of the room as a message names it.
struct NetIdentity {
    long long actor = 0;
    std::string nick;
    bool operator==(const NetIdentity&) const = default;
};

// Why the three integers name no card of the two decks, or nothing when they do.
std::optional<std::string> whyNotShoeCard(const WireCard& card);

// The meld card for a card of the shoe, with its point value (court cards and Ace 10,
// printed joker -5) and rank (Ace 14, printed joker -5). Senders build meld cards with
// it, so receivers can insist on exactly these values.
WireMeldCard wireMeldCard(const WireCard& card);

// Why the five integers are not a card of the shoe with its own value and rank.
std::optional<std::string> whyNotShoeCard(const WireMeldCard& card);

} // namespace velmora
