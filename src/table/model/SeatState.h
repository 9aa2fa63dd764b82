// One seat of the table model: its hand, its declaration and whether it left.
#pragma once

#include "cards/CardId.h"

#include <vector>

namespace velmora {

struct SeatState {
    int mId = 0;
    std::vector<CardId> mHand; // in the order the cards arrived
    bool mDeclared = false;
    bool mLeft = false;
    // It left, and after the show its hand was laid down for the results (in mGroups).
    bool mLaidDown = false;
    // The declaration: its groups as declared (the hand's cards outside them count as one
    // more group), whether they make a valid show, and the losing points they cost; a seat
    // that left without declaring costs the full MAX_LOSING_POINTS.
    std::vector<std::vector<CardId>> mGroups;
    bool mValidShow = false;
    int mPoints = 0;

    bool operator==(const SeatState&) const = default;
};

} // namespace velmora
