/*
 * Turns each lobby operation into the arguments of one Redis script call and the script's reply
 * into a Claim. Joins pass through claim(), which always answers; changes of this node's own rooms
 * pass through send() or release() and are dropped during an outage. Both kinds run on the queue's
 * thread, while the heartbeat thread uses a connection of its own. The two threads share
 * mAvailable, mNeedsAssert and the epoch: a failed call clears the first and sets the second, and
 * a later beat registers again and queues an assert of the held rooms. Nothing is let through
 * until start() has succeeded, because mAvailable begins false.
 */
#include "rooms/server/cluster/ClusterDirectory.h"

#include "rooms/protocol/Requests.h"
#include "rooms/server/Lobby.h"
#include "rooms/server/RandomHex.h"
#include "rooms/server/cluster/ClusterScript.h"

#include <fmt/format.h>

#include <set>
#include <utility>

namespace velmora::rooms {

namespace {

// Rooms per assert command: large enough to be quick, small enough not to hold Redis
// up for long.
constexpr std::size_t kAssertBatch = 200;

// Adds two arguments per property. {"mode":"duel","level":3} becomes level, 3, mode, "duel"; the
// quotes stay on the string, so the text "3" and the number 3 remain different values.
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

// SPACE NAME MEMBERS MAX OPEN VISIBLE COUNT [LOBBYKEY VALUE]..., one room of an assert.
void appendHeldRoom(std::vector<std::string>& arguments, const HeldRoom& room) {
    arguments.push_back(room.space);
    arguments.push_back(room.name);
    arguments.push_back(std::to_string(room.members));
    arguments.push_back(std::to_string(room.listing.maxPlayers));
    arguments.push_back(flag(room.listing.open));
    arguments.push_back(flag(room.listing.visible));
    // The number of pairs tells where this room ends, since another room may follow in the same
    // command. appendListing needs no such count: its pairs run to the end of the arguments.
    arguments.push_back(std::to_string(room.listing.lobbyValues.size()));
    appendLobbyValues(arguments, room.listing.lobbyValues);
}

// EVALSHA, and the script's text only when this Redis has not seen it yet (it started
// empty, or was restarted).
Result<RedisValue> runScript(RedisConnection& redis, std::vector<std::string> arguments) {
    // The list is this function's own copy, so the change to EVAL below never reaches the caller's
    // arguments.
    auto reply = RedisQueue::runOnce(redis, arguments);
    // Only a refusal that names NOSCRIPT leads to a second call. Other problems, such as a lost
    // connection, go back to the caller as they are.
    if (!reply && reply.problem().code == kRedisRefused &&
        reply.problem().message.find("NOSCRIPT") != std::string::npos) {
        // EVAL takes its arguments in the same layout as EVALSHA, so replacing the first two is
        // enough; the command's id, if it has one, stays the same.
        arguments[0] = "EVAL";
        arguments[1] = kClusterScript;
        reply = RedisQueue::runOnce(redis, arguments);
    }
    return reply;
}

// The kind is left at Claim's default, Refused.
Claim unavailable(std::string message) {
    Claim claim;
    claim.refusal = code::clusterUnavailable;
    claim.message = std::move(message);
    return claim;
}

// The first element of the reply names the outcome and the later ones are read by position. A
// refusal keeps the default kind and carries only its code, with no message.
Claim claimOf(const RedisValue& value) {
    Claim claim;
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
        // An unknown word refuses this one join but leaves mAvailable alone, as Redis itself did
        // answer.
        return unavailable("Redis gave an answer this node does not understand");
    }
    return claim;
}

} // namespace

// The dot never occurs in hex, so it marks the border between the two parts: app "ab" with version
// "c" gives 6162.63, app "a" with version "bc" gives 61.6263.
std::string ClusterDirectory::spaceId(const SpaceKey& space) {
    // App and version are free text: hex keeps every space's keys apart.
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

// The address goes to two connections, one for beats and one inside the queue. The heartbeat
// thread is not started here but in start().
ClusterDirectory::ClusterDirectory(ClusterOptions options, RedisAddress redis, Log log,
                                   HeldRooms heldRooms)
    : mOptions(std::move(options)), mHeartbeatRedis(redis), mLog(std::move(log)),
      mHeldRooms(std::move(heldRooms)), mNodeId(randomHex(8)),
      mQueue(std::make_unique<RedisQueue>(redis)) {}

// The order matters. The heartbeat thread is joined first, because beat() uses both the queue and
// mHeartbeatRedis; then the queue is emptied; "depart" goes last, so that no queued command can
// list a room after the node has left.
ClusterDirectory::~ClusterDirectory() {
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    // Not joinable when start() was never called or its first beat failed.
    if (mHeartbeat.joinable()) {
        mHeartbeat.join();
    }
    mQueue.reset(); // what is queued runs first
    runScript(mHeartbeatRedis, script({"depart", mNodeId}, false));
}

// The layout is EVALSHA, hash, number of keys, id, command, then the command's own arguments. With
// zero keys, Redis hands everything from the id on to the script as plain arguments. runScript()
// relies on the first two positions.
std::vector<std::string> ClusterDirectory::script(std::initializer_list<std::string> head,
                                                  bool once) {
    // Commands that must not run twice carry an id of their own: a retry after a
    // dropped connection gets the first run's answer instead of running again.
    std::vector<std::string> arguments = {"EVALSHA", clusterScriptSha(), "0",
                                          once ? randomHex(8) : std::string()};
    arguments.insert(arguments.end(), head.begin(), head.end());
    return arguments;
}

// The first beat runs on the caller's thread, so a failure is returned before any thread exists
// and leaves the directory unavailable.
Check ClusterDirectory::start() {
    auto first = runScript(mHeartbeatRedis,
        script({"heartbeat", mNodeId, mOptions.advertise,
                std::to_string(mOptions.nodeTtl.count()), ""},
               false));
    if (!first) {
        return first.problem();
    }
    {
        std::lock_guard lock(mEpochMutex);
        mEpoch = first.value().textAt(1);
    }
    mAvailable = true;
    mHeartbeat = std::thread([this] {
        std::unique_lock lock(mMutex);
        // wait_for returns false when the interval has passed, which means beat, and true once
        // mStopping is set, which ends the loop. The predicate also keeps a spurious wake-up from
        // causing an early beat.
        while (!mWake.wait_for(lock, mOptions.heartbeat, [this] { return mStopping; })) {
            // Unlocked during the beat so that the destructor can set mStopping without waiting
            // for Redis. The flag is seen afterwards, since wait_for tests it before sleeping.
            lock.unlock();
            beat();
            lock.lock();
        }
    });
    return std::nullopt;
}

// Called from the heartbeat thread and the queue's thread alike; both flags are atomic.
void ClusterDirectory::lostTouch(const std::string& why) {
    mAvailable = false;
    mNeedsAssert = true;
    if (mLog) {
        mLog(why);
    }
}

void ClusterDirectory::beat() {
    std::string epoch;
    // While an assert is due, the known epoch is withheld, so that this beat registers afresh
    // instead of renewing the old registration.
    if (!mNeedsAssert) {
        std::lock_guard lock(mEpochMutex);
        epoch = mEpoch;
    }
    auto reply = runScript(mHeartbeatRedis, script(
        {"heartbeat", mNodeId, mOptions.advertise, std::to_string(mOptions.nodeTtl.count()),
         epoch},
        false));
    if (!reply) {
        lostTouch("cluster heartbeat failed: " + reply.problem().message);
        return;
    }
    if (reply.value().textAt(0) == "reassert") {
        std::string fresh = reply.value().textAt(1);
        {
            std::lock_guard lock(mEpochMutex);
            mEpoch = fresh;
        }
        // Cleared before the assert is queued: if that assert fails, lostTouch() sets it again and
        // the next beat starts over. Clearing it afterwards could wipe out such a failure.
        mNeedsAssert = false;
        if (mLog) {
            mLog(fmt::format("node {} registered again (epoch {}): asserting its rooms",
                             mNodeId, fresh));
        }
        // In turn with the rooms' own changes, so none of them is overtaken.
        mQueue->submit([this, fresh](RedisConnection& redis) { assertHeldRooms(redis, fresh); });
    }
    // After an outage this comes once the assert is queued, so joins let in from here on line up
    // behind it.
    mAvailable = true;
}

// Works in two passes: it asserts the rooms held now, asks which names still stand under an older
// epoch, asserts those that are held after all and removes the rest. Any failure ends the work
// early, to be done again after a later beat.
void ClusterDirectory::assertHeldRooms(RedisConnection& redis, const std::string& epoch) {
    auto run = [&](std::vector<std::string> arguments) -> std::optional<RedisValue> {
        auto reply = runScript(redis, std::move(arguments));
        if (!reply) {
            lostTouch("cluster assert failed: " + reply.problem().message);
            return std::nullopt;
        }
        return std::move(reply).value();
    };
    auto assertRooms = [&](const std::vector<HeldRoom>& rooms) {
        // 450 rooms go out as 200, 200 and 50. An empty list sends nothing and counts as success.
        for (std::size_t first = 0; first < rooms.size(); first += kAssertBatch) {
            auto arguments = script({"assert", mNodeId, epoch, mOptions.advertise}, false);
            for (std::size_t i = first; i < std::min(rooms.size(), first + kAssertBatch); ++i) {
                appendHeldRoom(arguments, rooms[i]);
            }
            auto reply = run(std::move(arguments));
            if (!reply || reply->textAt(0) != "asserted") {
                return false; // lost touch, or registered again meanwhile: done again then
            }
            // After the leading word come pairs of space and name, so a reply of five elements is
            // read at 1 and 3.
            for (std::size_t i = 1; i + 1 < reply->elements.size(); i += 2) {
                if (mLog) {
                    mLog(fmt::format("room {} lost its name to another node while this node "
                                     "was away: its members play on, unlisted",
                                     reply->textAt(i + 1)));
                }
            }
        }
        return true;
    };
    std::vector<HeldRoom> held = mHeldRooms ? mHeldRooms() : std::vector<HeldRoom>{};
    if (!assertRooms(held)) {
        return;
    }
    // Rooms listed under the old epoch and not asserted: gone from this node, or made
    // while the assert was being prepared.
    auto stale = run(script({"stale", mNodeId, epoch}, false));
    // Fewer than three elements means the leading word without a full pair: nothing is stale.
    if (!stale || stale->elements.size() < 3) {
        return;
    }
    std::set<std::pair<std::string, std::string>> staleNames;
    for (std::size_t i = 1; i + 1 < stale->elements.size(); i += 2) {
        staleNames.emplace(stale->textAt(i), stale->textAt(i + 1));
    }
    std::vector<HeldRoom> stillHeld;
    // The rooms are read again because they may have changed since the first snapshot. erase()
    // both tests and strikes off: with A and B stale and B and C held, B is asserted again, A is
    // left for removal and C is not touched.
    for (HeldRoom& room : mHeldRooms()) {
        if (staleNames.erase({room.space, room.name}) != 0) {
            stillHeld.push_back(std::move(room));
        }
    }
    if (!assertRooms(stillHeld)) {
        return;
    }
    for (const auto& [space, name] : staleNames) {
        run(script({"remove", space, name, mNodeId}, false));
    }
}

// Calls the answer exactly once on every path: on the caller's own thread when Redis is already
// known to be out of reach, otherwise on the queue's thread.
void ClusterDirectory::claim(std::vector<std::string> arguments, Answer answer) {
    if (!mAvailable) {
        answer(unavailable("the shared lobby cannot be reached"));
        return;
    }
    mQueue->submit([this, arguments = std::move(arguments),
                    answer = std::move(answer)](RedisConnection& redis) {
        if (!mAvailable) { // found out while this join waited its turn
            answer(unavailable("the shared lobby cannot be reached"));
            return;
        }
        auto reply = runScript(redis, arguments);
        if (!reply) {
            lostTouch(reply.problem().message);
            answer(unavailable(reply.problem().message));
            return;
        }
        answer(claimOf(reply.value()));
    });
}

void ClusterDirectory::send(std::vector<std::string> arguments) {
    if (!mAvailable) {
        // Needed even though lostTouch() has set it before: beat() clears this flag before it
        // makes the node available again, and a change dropped in between would otherwise be
        // missed.
        mNeedsAssert = true; // the assert after the outage carries this change
        return;
    }
    mQueue->submit([this, arguments = std::move(arguments)](RedisConnection& redis) {
        if (!mAvailable) {
            mNeedsAssert = true;
            return;
        }
        if (auto reply = runScript(redis, arguments); !reply) {
            lostTouch(reply.problem().message);
        }
    });
}

// The node's id in front keeps equal connection numbers on two nodes apart.
std::string ClusterDirectory::holderOf(std::uint64_t connection) const {
    return fmt::format("{}:{}", mNodeId, connection);
}

void ClusterDirectory::create(const SpaceKey& space, const std::string& name,
                              const ClusterListing& listing, Answer answer) {
    auto arguments = script({"create", spaceId(space), name, mNodeId, mOptions.advertise}, true);
    appendListing(arguments, listing);
    claim(std::move(arguments), std::move(answer));
}

// Only the script finds out which node holds the room, so a fresh ticket goes along with every
// call; the Claim carries one only when it is Remote.
void ClusterDirectory::claimByName(const SpaceKey& space, const std::string& name,
                                   const std::string& holder, Answer answer) {
    claim(script({"claimName", spaceId(space), name, mNodeId, randomHex(16),
                  std::to_string(mOptions.ticketTtl.count()), holder},
                 true),
          std::move(answer));
}

void ClusterDirectory::locate(const SpaceKey& space, const std::string& name, Answer answer) {
    claim(script({"locate", spaceId(space), name, mNodeId}, false), std::move(answer));
}

void ClusterDirectory::claimRandom(const SpaceKey& space, int maxPlayers,
                                   const nlohmann::json& expected, const std::string& holder,
                                   Answer answer) {
    auto arguments = script({"claimRandom", spaceId(space), mNodeId, randomHex(16),
                             std::to_string(mOptions.ticketTtl.count()), holder,
                             std::to_string(maxPlayers)},
                            true);
    appendLobbyValues(arguments, expected);
    claim(std::move(arguments), std::move(answer));
}

// Sends what a join needs (ticket, holder) and what a creation needs (address, listing) together,
// so that one script call decides and no other node can take the name in between.
void ClusterDirectory::joinOrCreate(const SpaceKey& space, const std::string& name,
                                    const ClusterListing& listing, const std::string& holder,
                                    Answer answer) {
    auto arguments = script({"joinOrCreate", spaceId(space), name, mNodeId, randomHex(16),
                             std::to_string(mOptions.ticketTtl.count()), holder,
                             mOptions.advertise},
                            true);
    appendListing(arguments, listing);
    claim(std::move(arguments), std::move(answer));
}

// Runs once: the first run spends the ticket, so a plain repeat after a lost reply would be
// refused.
void ClusterDirectory::redeem(const SpaceKey& space, const std::string& name,
                              const std::string& ticket, Answer answer) {
    claim(script({"redeem", spaceId(space), name, mNodeId, ticket}, true), std::move(answer));
}

void ClusterDirectory::forfeit(const SpaceKey& space, const std::string& name,
                               const std::string& ticket) {
    send(script({"forfeit", spaceId(space), name, ticket}, false));
}

void ClusterDirectory::releaseHold(const std::string& holder) {
    send(script({"releaseHold", holder}, false));
}

// Runs once because it counts down: repeated, one player leaving a room of five would leave three
// instead of four. The result tells the caller whether to expect `counted`.
bool ClusterDirectory::release(const SpaceKey& space, const std::string& name,
                               std::function<void()> counted) {
    if (!mAvailable) {
        mNeedsAssert = true; // the assert after the outage carries the count
        return false;
    }
    mQueue->submit([this, counted = std::move(counted),
                    arguments = script({"release", spaceId(space), name, mNodeId}, true)](
                       RedisConnection& redis) {
        // An outage found only now still leads to `counted`, since true has already been returned.
        if (!mAvailable) {
            mNeedsAssert = true;
        } else if (auto reply = runScript(redis, arguments); !reply) {
            lostTouch(reply.problem().message);
        }
        if (counted) {
            counted(); // counted, or left to the assert: either way nothing more to wait for
        }
    });
    return true;
}

void ClusterDirectory::publish(const SpaceKey& space, const std::string& name,
                               const ClusterListing& listing) {
    auto arguments = script({"publish", spaceId(space), name, mNodeId, flag(listing.open),
                             flag(listing.visible)},
                            false);
    appendLobbyValues(arguments, listing.lobbyValues);
    send(std::move(arguments));
}

void ClusterDirectory::remove(const SpaceKey& space, const std::string& name) {
    send(script({"remove", spaceId(space), name, mNodeId}, false));
}

} // namespace velmora::rooms
