// This node's view of the cluster: the lobby that all nodes share in Redis. Rooms live
// on the node that made them; Redis lists them (app, version, size, lobby properties,
// age, seats, node), keeps names unique across nodes and counts seats, so a seat is
// taken in one step however many nodes race for it. A seat in a room on another node
// is held under a ticket for a few seconds while the client moves there. A heartbeat
// thread keeps this node listed and clears out nodes that stopped beating, their rooms
// and seats with them.
//
// Calls block on Redis (a round trip on the local network); they are made for joins,
// room changes and departures, never for calls between members.
#pragma once

#include "rooms/protocol/Problem.h"
#include "rooms/server/cluster/RedisConnection.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace velmora::rooms {

struct SpaceKey;

struct ClusterOptions {
    std::string redisUrl;  // redis://HOST:PORT
    std::string advertise; // ws://HOST:PORT/v1, where clients reach this node
    std::chrono::milliseconds heartbeat{1000};
    std::chrono::milliseconds nodeTtl{3000};   // silent this long, a node is gone
    std::chrono::milliseconds ticketTtl{5000}; // a seat held for a redirected client
};

// The answer to a join: where the seat is, or why there is none.
struct Claim {
    enum class Kind { Created, Local, Remote, Refused };
    Kind kind = Kind::Refused;
    std::string room;
    std::string url;    // Remote: the node to go to
    std::string ticket; // Remote: what to show there
    std::string refusal; // Refused: a join failure code, or clusterUnavailable
    std::string message;
};

// The room as the lobby lists it.
struct ClusterListing {
    int maxPlayers = 16;
    bool open = true;
    bool visible = true;
    nlohmann::json lobbyValues = nlohmann::json::object();
};

class ClusterDirectory {
public:
    using Log = std::function<void(const std::string&)>;

    ClusterDirectory(ClusterOptions options, RedisAddress redis, Log log);
    ~ClusterDirectory(); // stops beating and takes this node's rooms out

    // Beats once (a problem when Redis cannot be reached), then keeps beating.
    Check start();
    const std::string& nodeId() const { return mNodeId; }

    Claim create(const SpaceKey& space, const std::string& name, const ClusterListing& listing);
    Claim claimByName(const SpaceKey& space, const std::string& name);
    Claim claimRandom(const SpaceKey& space, int maxPlayers, const nlohmann::json& expected);
    Claim joinOrCreate(const SpaceKey& space, const std::string& name,
                       const ClusterListing& listing);
    // Where the room is (Local or Remote, with no ticket), taking no seat; Refused with
    // notFound when no live node holds it.
    Claim locate(const SpaceKey& space, const std::string& name);
    // The seat held for `ticket` in a room of this node, now taken; false when the
    // ticket is unknown, spent or expired.
    bool redeem(const SpaceKey& space, const std::string& name, const std::string& ticket);

    // From the rooms of this node.
    void release(const SpaceKey& space, const std::string& name);
    void publish(const SpaceKey& space, const std::string& name, const ClusterListing& listing);
    void remove(const SpaceKey& space, const std::string& name);

private:
    Claim run(std::vector<std::string> arguments);
    void call(std::vector<std::string> arguments);
    std::string newTicket();
    void beat();

    const ClusterOptions mOptions;
    RedisConnection mRedis;
    RedisConnection mHeartbeatRedis; // its own, so a slow claim never delays a beat
    Log mLog;
    std::string mNodeId;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    std::thread mHeartbeat;
};

} // namespace velmora::rooms
