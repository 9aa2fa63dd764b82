// This node's view of the cluster: the lobby that all nodes share in Redis. Rooms live
// on the node that made them; Redis lists them (app, version, size, lobby properties,
// age, seats, node), keeps names unique across nodes and counts seats, so a seat is
// taken in one step however many nodes race for it. A seat in a room on another node
// is held under a ticket for a few seconds while the client moves there; a connection
// holds one such seat at a time.
//
// Nothing here blocks the caller: commands wait their turn on the Redis queue's thread
// and answer through a callback on that thread. While Redis cannot be reached, joins
// are refused at once (clusterUnavailable) and the rooms' own changes are not sent;
// rooms under way go on. A heartbeat thread keeps this node registered and clears out
// nodes that stopped beating. Whenever this node's registration was lost (Redis
// restarted empty, or this node was silent long enough to be given up) or its own beats
// failed, it registers under a new epoch and asserts every room it holds again, with
// its seat count; a name another live node took meanwhile stays that node's.
#pragma once

#include "rooms/protocol/Problem.h"
#include "rooms/server/cluster/RedisConnection.h"
#include "rooms/server/cluster/RedisQueue.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// A room of this node as the node knows it, for asserting it again.
struct HeldRoom {
    std::string space; // the space's id in Redis (see ClusterDirectory::spaceId)
    std::string name;
    int members = 0;
    ClusterListing listing;
};

class ClusterDirectory {
public:
    using Log = std::function<void(const std::string&)>;
    using Answer = std::function<void(Claim)>; // on the Redis queue's thread, or at once
    // The rooms this node holds, read when they are asserted again.
    using HeldRooms = std::function<std::vector<HeldRoom>()>;

    ClusterDirectory(ClusterOptions options, RedisAddress redis, Log log, HeldRooms heldRooms);
    ~ClusterDirectory(); // stops beating and takes this node's rooms out

    // Beats once (a problem when Redis cannot be reached), then keeps beating.
    Check start();
    const std::string& nodeId() const { return mNodeId; }
    // False from a failed beat or command until a beat succeeds again.
    bool available() const { return mAvailable; }
    static std::string spaceId(const SpaceKey& space);

    // `holder` names the connection that asks (see holderOf): its earlier hold goes.
    void create(const SpaceKey& space, const std::string& name, const ClusterListing& listing,
                Answer answer);
    void claimByName(const SpaceKey& space, const std::string& name, const std::string& holder,
                     Answer answer);
    void claimRandom(const SpaceKey& space, int maxPlayers, const nlohmann::json& expected,
                     const std::string& holder, Answer answer);
    void joinOrCreate(const SpaceKey& space, const std::string& name,
                      const ClusterListing& listing, const std::string& holder, Answer answer);
    // The seat held for `ticket` in a room of this node, now taken: Local when it was,
    // Refused badTicket when the ticket is unknown, spent or expired.
    void redeem(const SpaceKey& space, const std::string& name, const std::string& ticket,
                Answer answer);
    // A held seat the client will not take here (its room is not on this node).
    void forfeit(const SpaceKey& space, const std::string& name, const std::string& ticket);
    std::string holderOf(std::uint64_t connection) const;
    void releaseHold(const std::string& holder);
    // Where the room is (Local or Remote, with no ticket), taking no seat; Refused with
    // notFound when no live node holds it.
    void locate(const SpaceKey& space, const std::string& name, Answer answer);

    // From the rooms of this node. release() calls `counted` on the queue's thread once
    // the seat is counted free (or left to the next assert); false, and no call, when
    // Redis is out of reach and the assert after the outage will carry the count.
    bool release(const SpaceKey& space, const std::string& name,
                 std::function<void()> counted = {});
    void publish(const SpaceKey& space, const std::string& name, const ClusterListing& listing);
    void remove(const SpaceKey& space, const std::string& name);

private:
    void claim(std::vector<std::string> arguments, Answer answer);
    void send(std::vector<std::string> arguments); // a room's change; no answer awaited
    std::vector<std::string> script(std::initializer_list<std::string> head, bool once);
    void beat();
    void assertHeldRooms(RedisConnection& redis, const std::string& epoch);
    void lostTouch(const std::string& why);

    const ClusterOptions mOptions;
    RedisConnection mHeartbeatRedis; // its own, so a slow claim never delays a beat
    Log mLog;
    HeldRooms mHeldRooms;
    std::string mNodeId;
    std::atomic<bool> mAvailable{false};
    // Set when the lobby may have missed this node's changes (a beat or a change that
    // did not reach Redis): the next beat registers afresh and asserts every room.
    std::atomic<bool> mNeedsAssert{false};
    std::mutex mEpochMutex;
    std::string mEpoch; // of the current registration
    std::unique_ptr<RedisQueue> mQueue;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    std::thread mHeartbeat;
};

} // namespace velmora::rooms
