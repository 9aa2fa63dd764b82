// Which events become which trace lines.
#include "table/TableTrace.h"

#include "cards/CardNotation.h"
#include "table/TableSession.h"
#include "table/TraceWriter.h"

namespace velmora {

TableTrace::TableTrace(TableSession& session, std::function<TraceWriter*()> writer)
    : mWriter(std::move(writer)),
      mSubscription(session.events().connect([this](const TableEvent& event) { onEvent(event); })) {}

void TableTrace::onEvent(const TableEvent& event) {
    TraceWriter* trace = mWriter();
    if (trace == nullptr) {
        return;
    }
    switch (event.mKind) {
    case TableEventKind::CardDrawn:
        trace->write("draw", TraceWriter::Fields{{"seat", event.mSeat},
                                                 {"from", event.mFromStock ? "stock" : "discard"},
                                                 {"card", toNotation(cardOf(event.mCard))}});
        break;
    case TableEventKind::CardDiscarded:
        trace->write("discard", TraceWriter::Fields{{"seat", event.mSeat}, {"card", toNotation(cardOf(event.mCard))}});
        break;
    default: break; // the other lines are still written by the operations that make the moves
    }
}

} // namespace velmora
