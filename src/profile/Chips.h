// The chip balance's rules: how a stored balance is read, how it changes (stopping at the
// 64-bit limits instead of wrapping round), and the two refills of a low balance (the
// title scene resets it to the starting balance, the table adds a bonus).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

namespace engine {
class Preferences;
}

// A stored balance: a decimal 64-bit integer; any other text counts as 0 (so it is refilled).
std::int64_t parseChips(std::string_view text);

// The balance under "chips" in whichever form the store holds it: the decimal text the game
// writes, or a whole number; the starting balance when the key is missing.
std::int64_t storedChips(const engine::Preferences& store);

std::string chipsToText(std::int64_t chips);

// balance + change, held at the largest or smallest balance instead of overflowing.
std::int64_t addChips(std::int64_t balance, std::int64_t change);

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
