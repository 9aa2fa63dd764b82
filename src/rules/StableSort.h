// The one sort of the rules. The finder's results depend on equal keys keeping their
// order, so every sort is stable. Lists hold at most sixteen elements, where an insertion
// sort is the fastest stable sort and, unlike std::stable_sort, needs no temporary buffer
// from the heap. A stable sort's result is fully determined by the ordering, so this gives
// exactly what std::stable_sort gives.
#pragma once

#include <cstddef>
#include <utility>

namespace velmora {

template <typename List, typename Less>
void stableSort(List& list, const Less& less) {
    const std::size_t count = list.size();
    for (std::size_t next = 1; next < count; ++next) {
        if (!less(list[next], list[next - 1])) {
            continue;
        }
        auto moving = std::move(list[next]);
        std::size_t position = next;
        do {
            list[position] = std::move(list[position - 1]);
            --position;
        } while (position > 0 && less(moving, list[position - 1]));
        list[position] = std::move(moving);
    }
}

}  // namespace velmora
