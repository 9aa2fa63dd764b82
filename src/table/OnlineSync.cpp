// Which events become which table messages.
#include "table/OnlineSync.h"

#include "net/NetManager.h"
#include "net/WireCards.h"
#include "table/TableSession.h"

#include <algorithm>

namespace velmora {

OnlineSync::OnlineSync(TableSession& session, std::function<NetManager*()> network)
    : mNetwork(std::move(network)),
      mSubscription(session.settled().connect([this](const TableEvent& event) { onSettled(event); })) {}

bool OnlineSync::sends(const TableEvent& event) {
    return event.mOrigin != MoveOrigin::Remote &&
           (event.mKind == TableEventKind::CardDrawn || event.mKind == TableEventKind::CardDiscarded);
}

bool OnlineSync::allSent(const TableSession& session) {
    const TableEvents& waiting = session.unsettled();
    return std::none_of(waiting.begin(), waiting.end(), [](const TableEvent& event) { return sends(event); });
}

void OnlineSync::onSettled(const TableEvent& event) {
    if (!sends(event)) {
        return;
    }
    NetManager* network = mNetwork();
    if (network == nullptr) {
        return;
    }
    switch (event.mKind) {
    case TableEventKind::CardDrawn:
        event.mFromStock ? network->onDeckCardTaken(event.mSeat) : network->discardCardTaken(event.mSeat);
        break;
    case TableEventKind::CardDiscarded: network->onCardDrop(event.mSeat, wireCardOf(event.mCard)); break;
    default: break; // declarations, departures and turns travel by their own messages
    }
}

} // namespace velmora
