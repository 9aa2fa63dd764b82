// Letters of the suits.
#include "cards/CardSymbols.h"

namespace velmora {

char upperInitial(CardSymbols symbol) {
    switch (symbol) {
    case CardSymbols::Club: return 'C';
    case CardSymbols::Diamond: return 'D';
    case CardSymbols::Spade: return 'S';
    case CardSymbols::Heart: return 'H';
    case CardSymbols::None: break;
    }
    // None and values outside the enumeration end here and share the letter 'N'.
    return 'N';
}

char lowerInitial(CardSymbols symbol) {
    // Shifts within the alphabet: 'H' - 'A' is 7 and 'a' + 7 is 'h'. This works because
    // upperInitial returns capital letters only.
    return static_cast<char>(upperInitial(symbol) - 'A' + 'a');
}

bool isRedSuit(CardSymbols symbol) {
    return symbol == CardSymbols::Diamond || symbol == CardSymbols::Heart;
}

}  // namespace velmora
