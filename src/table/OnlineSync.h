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

private:
    void onSettled(const TableEvent& event);

    std::function<NetManager*()> mNetwork;
    engine::Subscription mSubscription;
};

} // namespace velmora
