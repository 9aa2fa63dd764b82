// What a program attaches to every table it runs: the trace writer and the seed of the
// computer players' delays. Loading the game scene again makes a new table; it gets them
// too, in the first frame it exists (before its deal begins). Put it on an object that
// survives scene loads.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

#include <cstdint>
#include <optional>

namespace velmora {

class GameManager;
class TraceWriter;

class TableHooks : public engine::Component {
public:
    // The seed a program passes for its computer players' delays becomes this table seed
    // (the same one velmora-sim uses, so a seed gives the same first game in both).
    static std::uint64_t tableSeed(std::uint64_t seed) { return seed ^ 0xC0FFEEULL; }

    TraceWriter* mTrace = nullptr;
    std::optional<std::uint64_t> mSeed; // the program's seed; none leaves tables unseeded

    int tablesAttached() const { return mTables; }

protected:
    void update() override;

private:
    engine::Handle<GameManager> mTable;
    int mTables = 0;
};

} // namespace velmora
