#include "profile/Chips.h"

#include "profile/Constants.h"

#include <charconv>

namespace velmora {

std::int64_t parseChips(std::string_view text) {
    std::int64_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') {
        return 0; // not how a balance is written
    }
    auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end) {
        return 0;
    }
    return value;
}

std::string chipsToText(std::int64_t chips) { return std::to_string(chips); }

TableBonus applyLowBalanceBonus(std::int64_t balance) {
    if (balance < Constants::LOW_BALANCE_LIMIT) {
        return TableBonus{balance + Constants::LOW_BALANCE_BONUS, true};
    }
    return TableBonus{balance, false};
}

std::int64_t applyTitleRefill(std::int64_t balance) {
    return balance < Constants::LOW_BALANCE_LIMIT ? Constants::STARTING_CHIPS : balance;
}

std::string bonusHintText() {
    return "Congratulations, you got a bonus of " + std::to_string(Constants::LOW_BALANCE_BONUS) +
           " chips";
}

} // namespace velmora
