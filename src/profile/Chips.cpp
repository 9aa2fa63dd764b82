/*
 * Reads the chip balance from the preferences and works out its changes as plain calculations:
 * nothing here writes to the store, so the caller has to save a result. Unreadable text becomes 0,
 * which both refill rules then treat as a low balance.
 */
#include "profile/Chips.h"

#include "engine/Preferences.h"
#include "profile/Constants.h"

#include <charconv>
#include <limits>

namespace velmora {

std::int64_t parseChips(std::string_view text) {
    std::int64_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') {
        return 0; // not how a balance is written
    }
    auto [stop, error] = std::from_chars(begin, end, value);
    // Text left over after the digits ("12a"), empty text and numbers beyond 64 bits all end here.
    if (error != std::errc() || stop != end) {
        return 0;
    }
    return value;
}

std::int64_t storedChips(const engine::Preferences& store) {
    if (!store.hasKey(Constants::PREF_CURRENCY)) {
        return Constants::STARTING_CHIPS;
    }
    if (store.isString(Constants::PREF_CURRENCY)) {
        return parseChips(store.getString(Constants::PREF_CURRENCY));
    }
    return store.getInt64(Constants::PREF_CURRENCY, 0);
}

std::string chipsToText(std::int64_t chips) { return std::to_string(chips); }

std::int64_t addChips(std::int64_t balance, std::int64_t change) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(balance, change, &sum)) {
        // A sum can only overflow in the direction of the change, so its sign picks the limit.
        return change > 0 ? std::numeric_limits<std::int64_t>::max()
                          : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

TableBonus applyLowBalanceBonus(std::int64_t balance) {
    // 79 becomes 5079 with the flag set; 80 stays 80.
    if (balance < Constants::LOW_BALANCE_LIMIT) {
        return TableBonus{addChips(balance, Constants::LOW_BALANCE_BONUS), true};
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
