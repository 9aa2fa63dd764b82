// Parser and printer of the card notation.
#include "cards/CardNotation.h"

#include <cctype>

namespace velmora {

namespace {

char lower(char letter) {
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative, so the letter goes through unsigned char first.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

std::optional<CardSymbols> suitOfLetter(char letter) {
    switch (lower(letter)) {
    case 'c': return CardSymbols::Club;
    case 'd': return CardSymbols::Diamond;
    case 's': return CardSymbols::Spade;
    case 'h': return CardSymbols::Heart;
    default: return std::nullopt;
    }
}

// Ten is the one rank written with two characters, so it is tested before the length check that
// refuses the rest. A lone "1" passes that check but matches neither the digit range nor a letter,
// and gives no face.
std::optional<FaceCards> faceOfRank(std::string_view rank) {
    if (rank.size() == 2 && rank[0] == '1' && rank[1] == '0') {
        return FaceCards::Ten;
    }
    if (rank.size() != 1) {
        return std::nullopt;
    }
    const char letter = lower(rank[0]);
    if (letter >= '2' && letter <= '9') {
        // The enumerators Two to Nine carry their own numbers, so '7' - '0' = 7 is already
        // FaceCards::Seven.
        return static_cast<FaceCards>(letter - '0');
    }
    switch (letter) {
    case 'a': return FaceCards::Ace;
    case 'j': return FaceCards::Jack;
    case 'q': return FaceCards::Queen;
    case 'k': return FaceCards::King;
    default: return std::nullopt;
    }
}

// Ranks outside 2 to 14 print as "?", which faceOfRank does not accept, so such a text cannot be
// read back as a card.
std::string rankText(int rank) {
    switch (rank) {
    case 14: return "A";
    case 11: return "J";
    case 12: return "Q";
    case 13: return "K";
    default: break;
    }
    if (rank >= 2 && rank <= 10) {
        return std::to_string(rank);
    }
    return "?";
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
CardParseResult failure(std::string_view before, std::string_view text, std::string_view after) {
    std::string reason(before);
    reason += '\'';
    reason += text;
    reason += '\'';
    reason += after;
    return CardParseResult{std::nullopt, std::move(reason)};
}

}  // namespace

CardParseResult parseCardNotation(std::string_view text) {
    std::string_view body = text;
    int deck = 0;
    // Splits at the first colon; without one the whole text is the body. "Ah:" leaves an empty
    // deck text and "Ah:1:0" leaves "1:0", and both are refused below.
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        body = text.substr(0, colon);
        const std::string_view deckText = text.substr(colon + 1);
        if (deckText != "0" && deckText != "1") {
            return failure("card ", text, " has a deck other than 0 or 1");
        }
        // The comparison above leaves just "0" or "1", so the first character exists and is the
        // whole number.
        deck = deckText[0] - '0';
    }
    Card card;
    // The printed joker has to be caught before the suit is split off: 'j' is no suit letter, so
    // the general path would refuse "PJ".
    if (body.size() == 2 && lower(body[0]) == 'p' && lower(body[1]) == 'j') {
        setCardIdentity(card, FaceCards::None, CardSymbols::None, deck);
        return CardParseResult{card, {}};
    }
    // From here on the body has a last character for the suit and at least one before it for the
    // rank, which back() and substr rely on.
    if (body.size() < 2) {
        return failure("unknown card ", text, "");
    }
    const std::optional<CardSymbols> symbol = suitOfLetter(body.back());
    // The suit is one character and the rank is what stands before it: "10s" splits into "10" and
    // 's'.
    const std::optional<FaceCards> face = faceOfRank(body.substr(0, body.size() - 1));
    if (!symbol || !face) {
        return failure("unknown card ", text, "");
    }
    setCardIdentity(card, *face, *symbol, deck);
    return CardParseResult{card, {}};
}

std::string toNotation(const Card& card) {
    // A printed joker has neither rank nor suit letter in this form, so "PJ" replaces both and
    // just the deck follows, as in "PJ:1".
    std::string text = card.isPrintedJoker() ? std::string("PJ") : rankText(card.mRank);
    if (!card.isPrintedJoker()) {
        text += lowerInitial(card.mSymbol);
    }
    text += ':';
    text += std::to_string(card.mDeck);
    return text;
}

}  // namespace velmora
