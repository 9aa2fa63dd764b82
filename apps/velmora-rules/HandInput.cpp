// Parsing and checking the cards of a command line.
#include "HandInput.h"

#include "cards/CardNotation.h"

namespace velmora::rulescli {

namespace {

constexpr const char* GROUP_SEPARATOR = "/";

// The deck counts too: 7h:0 and 7h:1 are two different cards and may both be in one hand.
bool sameCard(const Card& first, const Card& second) {
    return first.mSymbol == second.mSymbol && first.mFaceValue == second.mFaceValue &&
           first.mDeck == second.mDeck;
}

}  // namespace

bool HandInput::readJokerCard(const std::string& text) {
    const CardParseResult parsed = parseCardNotation(text);
    if (!parsed) {
        mError = "--joker: " + parsed.error;
        return false;
    }
    // The joker is turned up in the member itself, so jokerCard() hands out the turned-up card. A
    // failed parse leaves the member as it was.
    mJokerCard = *parsed.card;
    turnUpJokerCard(mJokerCard);
    return true;
}

Card* HandInput::readCard(const std::string& text) {
    return addCard(text);
}

// The joker card lies apart from the hands, so only the cards read here are compared.
Card* HandInput::addCard(const std::string& text) {
    const CardParseResult parsed = parseCardNotation(text);
    if (!parsed) {
        mError = parsed.error;
        return nullptr;
    }
    // mRead spans all calls on this object, so a repeat is caught across groups and between the
    // hand and an open card read after it.
    for (const Card* read : mRead) {
        if (sameCard(*read, *parsed.card)) {
            mError = "card " + toNotation(*read) + " is given twice";
            return nullptr;
        }
    }
    // A card is made only once the text has passed both checks, so a refused token leaves nothing
    // behind in mRead.
    Card* card = mFactory.createCard();
    *card = *parsed.card;
    mRead.push_back(card);
    return card;
}

std::optional<CardList> HandInput::readHand(const std::vector<std::string>& tokens) {
    if (tokens.size() > MAX_HAND_CARDS) {
        mError = "more than " + std::to_string(MAX_HAND_CARDS) + " cards in a hand";
        return std::nullopt;
    }
    CardList hand;
    for (const std::string& token : tokens) {
        if (token == GROUP_SEPARATOR) {
            mError = "'/' separates groups only for show";
            return std::nullopt;
        }
        Card* card = addCard(token);
        if (card == nullptr) {
            return std::nullopt;
        }
        hand.push_back(card);
    }
    return hand;
}

std::optional<std::vector<CardList>> HandInput::readGroups(const std::vector<std::string>& tokens) {
    std::vector<CardList> groups;
    // No tokens at all means no groups, which is not an error. Without this return, the group
    // opened below would stay empty and be refused at the end.
    if (tokens.empty()) {
        return groups;
    }
    groups.emplace_back();
    std::size_t cardCount = 0;
    for (const std::string& token : tokens) {
        if (token == GROUP_SEPARATOR) {
            // Catches a leading "/" and two in a row, as in "Ah / / 5s".
            if (groups.back().empty()) {
                mError = "empty group before '/'";
                return std::nullopt;
            }
            groups.emplace_back();
            continue;
        }
        // The count runs over all groups together and skips separators: the 14th card passes, the
        // 15th is refused.
        if (++cardCount > MAX_HAND_CARDS) {
            mError = "more than " + std::to_string(MAX_HAND_CARDS) + " cards in a hand";
            return std::nullopt;
        }
        Card* card = addCard(token);
        if (card == nullptr) {
            return std::nullopt;
        }
        groups.back().push_back(card);
    }
    // A trailing "/" has opened a group that no card followed.
    if (groups.back().empty()) {
        mError = "empty group after '/'";
        return std::nullopt;
    }
    return groups;
}

}  // namespace velmora::rulescli
