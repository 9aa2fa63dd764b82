// Identity values, comparisons and the label of a card.
#include "cards/Card.h"

#include "cards/JokerContext.h"

namespace velmora {

// A printed joker turned up no longer equals the other deck's printed joker, as its face value is
// 2 against -5, nor a real Two, as the suits differ.
bool Card::compare(const Card* other) const {
    return other != nullptr && mFaceValue == other->mFaceValue && mSymbol == other->mSymbol &&
           mValue == other->mValue;
}

bool Card::isJoker(const JokerContext& jokers) const {
    return jokers.isJoker(*this);
}

std::string Card::toString() const {
    std::string label(1, upperInitial(mSymbol));
    label += std::to_string(mFaceValue);
    label += ", ";
    label += std::to_string(mDeck);
    return label;
}

void setCardIdentity(Card& card, FaceCards face, CardSymbols symbol, int deck) {
    card.mDeck = deck;
    card.mSymbol = symbol;
    if (face == FaceCards::None) {
        card.mFaceCard = FaceCards::None;
        card.mFaceValue = PRINTED_JOKER_VALUE;
        card.mRank = PRINTED_JOKER_VALUE;
        card.mValue = PRINTED_JOKER_VALUE;
        return;
    }
    const int rank = static_cast<int>(face);
    card.mFaceCard = face;
    card.mRank = rank;
    // FaceCards counts the Ace as 14, so only the face value needs a special case. A King gets
    // face value 13 and value 10; an Ace gets 1 and, since 14 is above 10, also value 10.
    card.mFaceValue = face == FaceCards::Ace ? 1 : rank;
    card.mValue = rank > 10 ? 10 : rank;
}

void turnUpJokerCard(Card& card) {
    // Other cards pass through unchanged, and so does a joker already turned up. mRank stays -5,
    // which cardIdOf relies on to recognise the joker.
    if (card.mFaceValue == PRINTED_JOKER_VALUE) {
        card.mFaceValue = 2;
        card.mValue = 2;
    }
}

}  // namespace velmora
