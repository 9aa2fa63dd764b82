// Online sync on the session's settled events: this client's own draws and discards (the
// local person's, the time-out's, the bot's, and on the master client the computer
// seats') become table messages to the other clients; moves that arrived from another
// client are not sent back. Nothing is sent when the table is not online.
#pragma once

#include "engine/Signal.h"

#include <functional>

namespace velmora {

class NetManager;
class TableSession;
struct TableEvent;

class OnlineSync {
public:
    // network: the table's network component while it sits at an online table, else null.
    OnlineSync(TableSession& session, std::function<NetManager*()> network);

    // Whether a settled event of this client's becomes a table message here. Others
    // (turns, shows, declarations, departures) travel by their own messages when they are
    // made, so only these can still be on their way to the other clients.
    static bool sends(const TableEvent& event);
    // Every move this table accepted has gone out: none of the session's unsettled events
    // is one this sync still has to send.
    static bool allSent(const TableSession& session);

private:
    void onSettled(const TableEvent& event);

    std::function<NetManager*()> mNetwork;
    engine::Subscription mSubscription;
};

} // namespace velmora
