// The register from a card to its holder. Card objects are made, used and destroyed on
// the thread of their table, so each thread keeps its own register.
#include "table/CardHolder.h"

#include <cassert>
#include <unordered_map>

namespace velmora {

namespace {

std::unordered_map<const Card*, CardHolder*>& holders() {
    thread_local std::unordered_map<const Card*, CardHolder*> registered;
    return registered;
}

} // namespace

CardHolder::CardHolder() {
    holders()[&mCard] = this;
}

CardHolder::~CardHolder() {
    holders().erase(&mCard);
}

CardHolder* findHolder(const Card* card) {
    if (card == nullptr) {
        return nullptr;
    }
    const auto& registered = holders();
    const auto found = registered.find(card);
    return found == registered.end() ? nullptr : found->second;
}

std::vector<CardHolder*> registeredHolders() {
    std::vector<CardHolder*> all;
    all.reserve(holders().size());
    for (const auto& [card, holder] : holders()) {
        all.push_back(holder);
    }
    return all;
}

CardHolder& holderOf(const Card& card) {
    CardHolder* holder = findHolder(&card);
    assert(holder != nullptr && "a table card without a holder");
    return *holder;
}

} // namespace velmora
