#include "rooms/server/cluster/ClusterDirectory.h"

#include "rooms/protocol/Requests.h"
#include "rooms/server/Lobby.h"
#include "rooms/server/RandomHex.h"
#include "rooms/server/cluster/ClusterScript.h"

#include <fmt/format.h>


namespace velmora::rooms {

namespace {

// App and version are free text: hex keeps every space's keys apart.
std::string spaceId(const SpaceKey& space) {
    std::string id;
    for (unsigned char c : space.app) {
        id += fmt::format("{:02x}", c);
    }
    id += '.';
    for (unsigned char c : space.version) {
        id += fmt::format("{:02x}", c);
    }
    return id;
}

void appendLobbyValues(std::vector<std::string>& arguments, const nlohmann::json& values) {
    for (const auto& [key, value] : values.items()) {
        arguments.push_back(key);
        arguments.push_back(writeJson(value)); // compact and with sorted keys: comparable
    }
}

std::string flag(bool value) {
    return value ? "1" : "0";
}

// MAX OPEN VISIBLE [LOBBYKEY VALUE]..., the tail of create and joinOrCreate.
void appendListing(std::vector<std::string>& arguments, const ClusterListing& listing) {
    arguments.push_back(std::to_string(listing.maxPlayers));
    arguments.push_back(flag(listing.open));
    arguments.push_back(flag(listing.visible));
    appendLobbyValues(arguments, listing.lobbyValues);
}

} // namespace

ClusterDirectory::ClusterDirectory(ClusterOptions options, RedisAddress redis, Log log)
    : mOptions(std::move(options)), mRedis(redis), mHeartbeatRedis(redis), mLog(std::move(log)),
      mNodeId(randomHex(8)) {}

ClusterDirectory::~ClusterDirectory() {
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    if (mHeartbeat.joinable()) {
        mHeartbeat.join();
        call({"depart", mNodeId});
    }
}

Check ClusterDirectory::start() {
    auto first = mHeartbeatRedis.command({"EVAL", kClusterScript, "0", "heartbeat", mNodeId,
                                          mOptions.advertise,
                                          std::to_string(mOptions.nodeTtl.count())});
    if (!first) {
        return first.problem();
    }
    mHeartbeat = std::thread([this] {
        std::unique_lock lock(mMutex);
        while (!mWake.wait_for(lock, mOptions.heartbeat, [this] { return mStopping; })) {
            lock.unlock();
            beat();
            lock.lock();
        }
    });
    return std::nullopt;
}

void ClusterDirectory::beat() {
    auto reply = mHeartbeatRedis.command({"EVAL", kClusterScript, "0", "heartbeat", mNodeId,
                                          mOptions.advertise,
                                          std::to_string(mOptions.nodeTtl.count())});
    if (!reply && mLog) {
        mLog("cluster heartbeat failed: " + reply.problem().message);
    }
}

Claim ClusterDirectory::run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"EVAL", kClusterScript, "0"});
    auto reply = mRedis.command(arguments);
    Claim claim;
    if (!reply) {
        claim.refusal = reply.problem().code;
        claim.message = reply.problem().message;
        if (mLog) {
            mLog(claim.message);
        }
        return claim;
    }
    const RedisValue& value = reply.value();
    std::string kind = value.textAt(0);
    if (kind == "created") {
        claim.kind = Claim::Kind::Created;
        claim.room = value.textAt(1);
    } else if (kind == "local") {
        claim.kind = Claim::Kind::Local;
        claim.room = value.textAt(1);
    } else if (kind == "remote") {
        claim.kind = Claim::Kind::Remote;
        claim.room = value.textAt(1);
        claim.url = value.textAt(2);
        claim.ticket = value.textAt(3);
    } else if (kind == "refused") {
        claim.refusal = value.textAt(1);
    } else {
        claim.refusal = "clusterUnavailable";
        claim.message = "Redis gave an answer this node does not understand";
        if (mLog) {
            mLog(claim.message);
        }
    }
    return claim;
}

void ClusterDirectory::call(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"EVAL", kClusterScript, "0"});
    if (auto reply = mRedis.command(arguments); !reply && mLog) {
        mLog(reply.problem().message);
    }
}

std::string ClusterDirectory::newTicket() {
    return randomHex(16);
}

Claim ClusterDirectory::create(const SpaceKey& space, const std::string& name,
                               const ClusterListing& listing) {
    std::vector<std::string> arguments = {"create", spaceId(space), name, mNodeId,
                                          mOptions.advertise};
    appendListing(arguments, listing);
    return run(std::move(arguments));
}

Claim ClusterDirectory::claimByName(const SpaceKey& space, const std::string& name) {
    return run({"claimName", spaceId(space), name, mNodeId, newTicket(),
                std::to_string(mOptions.ticketTtl.count())});
}

Claim ClusterDirectory::locate(const SpaceKey& space, const std::string& name) {
    return run({"locate", spaceId(space), name, mNodeId});
}

Claim ClusterDirectory::claimRandom(const SpaceKey& space, int maxPlayers,
                                    const nlohmann::json& expected) {
    std::vector<std::string> arguments = {"claimRandom",
                                          spaceId(space),
                                          mNodeId,
                                          newTicket(),
                                          std::to_string(mOptions.ticketTtl.count()),
                                          std::to_string(maxPlayers)};
    appendLobbyValues(arguments, expected);
    return run(std::move(arguments));
}

Claim ClusterDirectory::joinOrCreate(const SpaceKey& space, const std::string& name,
                                     const ClusterListing& listing) {
    std::vector<std::string> arguments = {"joinOrCreate", spaceId(space), name, mNodeId,
                                          newTicket(), std::to_string(mOptions.ticketTtl.count()),
                                          mOptions.advertise};
    appendListing(arguments, listing);
    return run(std::move(arguments));
}

bool ClusterDirectory::redeem(const SpaceKey& space, const std::string& name,
                              const std::string& ticket) {
    auto reply = mRedis.command(
        {"EVAL", kClusterScript, "0", "redeem", spaceId(space), name, mNodeId, ticket});
    return reply && reply.value().integer == 1;
}

void ClusterDirectory::release(const SpaceKey& space, const std::string& name) {
    call({"release", spaceId(space), name, mNodeId});
}

void ClusterDirectory::publish(const SpaceKey& space, const std::string& name,
                               const ClusterListing& listing) {
    std::vector<std::string> arguments = {"publish", spaceId(space), name, mNodeId,
                                          flag(listing.open), flag(listing.visible)};
    appendLobbyValues(arguments, listing.lobbyValues);
    call(std::move(arguments));
}

void ClusterDirectory::remove(const SpaceKey& space, const std::string& name) {
    call({"remove", spaceId(space), name, mNodeId});
}

} // namespace velmora::rooms
