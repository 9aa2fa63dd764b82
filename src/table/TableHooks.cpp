// Attaching the trace and the seed to each new table.
#include "table/TableHooks.h"

#include "engine/App.h"
#include "profile/GameContext.h"
#include "table/GameManager.h"

namespace velmora {

void TableHooks::update() {
    GameManager* table = GameManager::instance(app());
    if (table == nullptr || table == mTable.get()) {
        return;
    }
    mTable = table;
    table->mTrace = mTrace;
    if (mSeed) {
        // Later tables of the same run get seeds of their own, so they differ from the first.
        table->mRandomGen.seed(tableSeed(*mSeed) + static_cast<std::uint64_t>(mTables));
    }
    ++mTables;
}

} // namespace velmora
