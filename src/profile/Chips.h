// The chip balance's rules: how a stored balance is read, and the two refills of a low
// balance (the title scene resets it to the starting balance, the table adds a bonus).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// A stored balance: a decimal 64-bit integer; any other text counts as 0 (so it is refilled).
std::int64_t parseChips(std::string_view text);

std::string chipsToText(std::int64_t chips);

struct TableBonus {
    std::int64_t balance = 0;
    bool granted = false;
};

// The table's rule, applied whenever it reads the balance: 79 or less gains the bonus.
TableBonus applyLowBalanceBonus(std::int64_t balance);

// The title scene's rule at the first start of a launch: below 80 becomes the starting balance.
std::int64_t applyTitleRefill(std::int64_t balance);

// The hint shown when the table grants the bonus.
std::string bonusHintText();

} // namespace velmora
