// Reading and writing shoe strings: three fields split at ',' (face, suit, deck).
#include "cards/ShoeString.h"

#include <charconv>
#include <optional>

namespace velmora {

namespace {

// Strips spaces only; the view is narrowed and no characters are copied.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// The whole trimmed text must be a number: " 1" gives 1, while "5x" stops before the end and gives
// nothing. Empty text and numbers too large for int give nothing as well.
std::optional<int> parseInteger(std::string_view text) {
    text = trimBlanks(text);
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return number;
}

// The field at index of the comma-separated text, empty when there are fewer fields.
std::string_view field(std::string_view text, int index) {
    // Each round cuts through the next comma. For index 2, "a,h, 0" becomes "h, 0" and then " 0";
    // the blank stays in the result and is left for parseInteger to trim.
    for (int skipped = 0; skipped < index; ++skipped) {
        const auto comma = text.find(',');
        if (comma == std::string_view::npos) {
            return {};
        }
        text.remove_prefix(comma + 1);
    }
    // In the last field find returns npos, and substr then takes everything that remains.
    return text.substr(0, text.find(','));
}

// Searched over the whole string in this order, a later match overriding an earlier one:
// face tokens contain none of these letters.
CardSymbols findSuit(std::string_view text) {
    // Stays None when no suit letter occurs, as in "0,0,1" and "-5,n, 1".
    CardSymbols symbol = CardSymbols::None;
    if (text.find('s') != std::string_view::npos) {
        symbol = CardSymbols::Spade;
    }
    if (text.find('d') != std::string_view::npos) {
        symbol = CardSymbols::Diamond;
    }
    if (text.find('h') != std::string_view::npos) {
        symbol = CardSymbols::Heart;
    }
    if (text.find('c') != std::string_view::npos) {
        symbol = CardSymbols::Club;
    }
    return symbol;
}

// Tokens are compared exactly, in lower case. The numeric forms 11 to 14 are handled here because
// the number branch below stops at 10, and "1" is a second spelling of the ace.
std::optional<FaceCards> readFace(std::string_view token) {
    if (token == "j" || token == "11") {
        return FaceCards::Jack;
    }
    if (token == "q" || token == "12") {
        return FaceCards::Queen;
    }
    if (token == "k" || token == "13") {
        return FaceCards::King;
    }
    if (token == "a" || token == "14" || token == "1") {
        return FaceCards::Ace;
    }
    if (token == "0" || token == "-5") {
        return FaceCards::None;
    }
    const std::optional<int> number = parseInteger(token);
    if (!number || *number < 2 || *number > 10) {
        return std::nullopt;
    }
    return static_cast<FaceCards>(*number);
}

const char* faceToken(const Card& card) {
    static constexpr const char* tokens[] = {"2", "3", "4", "5", "6", "7", "8",
                                             "9", "10", "j", "q", "k", "a"};
    // Guards the table index: ranks 2 to 14 map to entries 0 to 12, so rank 10 reads tokens[8],
    // "10".
    if (card.mRank < 2 || card.mRank > 14) {
        return "0";
    }
    return tokens[card.mRank - 2];
}

}  // namespace

// "10,s, 1" gives Ten, Spade and deck 1. The face alone decides success: a missing or unreadable
// deck counts as 0, and a string without a suit letter gives the suit None. The card is written in
// one call after all fields are read, which is why a refused string leaves it unchanged.
bool readCardString(Card& card, std::string_view cardType) {
    const std::optional<FaceCards> face = readFace(field(cardType, 0));
    if (!face) {
        return false;
    }
    const CardSymbols symbol = findSuit(cardType);
    const int deck = parseInteger(field(cardType, 2)).value_or(0);
    setCardIdentity(card, *face, symbol, deck);
    return true;
}

// Produces the same spelling as Deck::createDeck, including the blank before the deck of an
// ordinary card and its absence for a printed joker: "a,h, 0" but "0,0,0". Keep the two in step if
// either changes.
std::string toShoeString(const Card& card) {
    const std::string deck = std::to_string(card.mDeck);
    if (card.isPrintedJoker()) {
        return "0,0," + deck;
    }
    return std::string(faceToken(card)) + "," + lowerInitial(card.mSymbol) + ", " + deck;
}

}  // namespace velmora
