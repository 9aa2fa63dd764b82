// A table of seats 1..seats dealt from a shoe shuffled by the test's own generator.
#pragma once

#include "table/model/TableModel.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace velmora {

inline TableModel shuffledTable(int seats, std::mt19937& random, int firstSeat = 0) {
    std::vector<int> order(SHOE_SIZE);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    std::vector<CardId> shoe;
    for (const int index : order) {
        shoe.push_back(CardId{index});
    }
    std::vector<int> ids(static_cast<std::size_t>(seats));
    std::iota(ids.begin(), ids.end(), 1);
    TableModel table;
    table.startGame(ids, shoe, order, firstSeat);
    return table;
}

} // namespace velmora
