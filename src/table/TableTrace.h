// The trace's lines of the table's draws and discards, written from the session's events as
// each move is applied (whoever made it: a gesture, the turn timer, a computer seat, the
// local bot, another client), so every accepted draw and discard is traced once and at the
// moment the table holds it.
#pragma once

#include "engine/Signal.h"

#include <functional>

namespace velmora {

class TableSession;
class TraceWriter;
struct TableEvent;

class TableTrace {
public:
    // writer: where the table writes its trace now; null writes nothing.
    TableTrace(TableSession& session, std::function<TraceWriter*()> writer);

private:
    void onEvent(const TableEvent& event);

    std::function<TraceWriter*()> mWriter;
    engine::Subscription mSubscription;
};

} // namespace velmora
