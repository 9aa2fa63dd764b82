// Checks shared by the arranger's tests.
#pragma once

#include "TableFixture.h"
#include "rules/HandArranger.h"

#include <gtest/gtest.h>

namespace velmora::testing {

// Every card of the hand exactly once: in a group, among the loose cards or set aside.
inline void expectCovers(const CardList& hand, const Arrangement& answer) {
    CardList placed;
    for (const Meld& meld : answer.declaration()) {
        placed.append(meld.mCards);
    }
    if (answer.mSetAside != nullptr) {
        placed.push_back(answer.mSetAside);
    }
    ASSERT_EQ(placed.size(), hand.size()) << names(answer.declaration());
    for (Card* card : hand) {
        EXPECT_TRUE(placed.contains(card)) << names(CardList{card});
    }
}

}  // namespace velmora::testing
