// Room connections the simulator can cut, as a tunnel or a lift cuts a phone's network:
// the live connection ends as a lost one (the server sees it close without a leave, so the
// room keeps the place), and every new one fails to connect until the network is back.
// The room client then reconnects by itself as it does after any loss.
#pragma once

#include "rooms/client/Transport.h"

#include <memory>
#include <mutex>
#include <vector>

namespace velmora::sim {

// The network of one client's app, shared by every factory its tables make.
class CuttableNetwork : public std::enable_shared_from_this<CuttableNetwork> {
public:
    // The live connections end as lost, and new ones fail, until restore().
    void cut();
    void restore();
    bool isCut() const;

    // The platform's connections, passed through this network.
    std::unique_ptr<rooms::TransportFactory> makeTransports();

private:
    class Link;
    class Transports;

    mutable std::mutex mMutex; // guards both below
    bool mCut = false;
    std::vector<std::weak_ptr<Link>> mLinks;
};

} // namespace velmora::sim
