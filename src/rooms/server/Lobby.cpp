/*
 * Every public call here but releaseSeat takes the one mutex, does its look-up or bookkeeping and
 * lets go. A create request checks the room limit and the name, builds the room, posts the
 * creator's seat to the room's loop and only then lists it. The room later replaces its listing
 * through publish and goes away through removeRoom; matchmaking reads those listings, not the
 * rooms. The cluster directory hears of changes after the mutex is released. Sessions are held
 * weakly, and waitForNoSessions sleeps until the last one is removed.
 */
#include "rooms/server/Lobby.h"

#include "rooms/server/Room.h"
#include "rooms/server/Session.h"
#include "rooms/server/cluster/ClusterDirectory.h"

namespace velmora::rooms {

Lobby::Lobby(Limits limits) : mLimits(limits) {}

Seating Lobby::createRoom(const SpaceKey& key, RoomSettings settings,
                          const std::shared_ptr<Session>& creator, const std::string& nick) {
    std::lock_guard lock(mMutex);
    return addRoomLocked(key, std::move(settings), creator, nick);
}

Seating Lobby::findOrCreateRoom(const SpaceKey& key, RoomSettings settings,
                                const std::shared_ptr<Session>& creator,
                                const std::string& nick) {
    // One lock spans the look-up and the creation, so of two callers asking for the same new name
    // the second finds the first one's room. An empty name is never a key, so such a request
    // always goes on to the creation.
    std::lock_guard lock(mMutex);
    if (auto space = mSpaces.find(key); space != mSpaces.end()) {
        if (auto entry = space->second.byName.find(settings.name);
            entry != space->second.byName.end()) {
            return {entry->second.room, false};
        }
    }
    return addRoomLocked(key, std::move(settings), creator, nick);
}

// The caller holds mMutex. Seating the creator ends in publish, which takes the same mutex; that
// works because seatCreator only posts the seat and never runs it in here.
Seating Lobby::addRoomLocked(const SpaceKey& key, RoomSettings settings,
                             const std::shared_ptr<Session>& creator, const std::string& nick) {
    // A limit of 0 means no limit. Checked before mSpaces[key], which would otherwise leave an
    // empty space behind for a refused request.
    if (mLimits.maxRooms != 0 && mRoomCount >= mLimits.maxRooms) {
        return {nullptr, false, code::tooManyRooms};
    }
    Space& space = mSpaces[key];
    if (settings.name.empty()) {
        // The counter is shared by all spaces, and the loop steps over names a client chose: if
        // the counter is at 7 and "room-7" exists here, the room becomes "room-8" and the counter
        // ends at 9.
        do {
            settings.name = "room-" + std::to_string(mNextGeneratedName++);
        } while (space.byName.count(settings.name) != 0);
    } else if (space.byName.count(settings.name) != 0) {
        return {nullptr, false, code::exists};
    }
    std::uint64_t serial = mNextSerial++;
    auto room = std::make_shared<Room>(creator->executor(), *this, key, std::move(settings), serial);
    // Posted before the room can be found, so the creator is seated (actor 1, master)
    // before anyone else's join reaches the room's loop.
    room->seatCreator(creator, nick);
    // The creator's seat may still be waiting on the loop, so the count is set by hand. With 0
    // players, a room for one would look joinable to matchmaking.
    Listing listing = room->listing();
    listing.players = 1;
    // Both maps must list the same rooms, since matchCandidates goes from serial to name to entry.
    // Serials only grow, which makes the map's order the order of creation.
    space.nameBySerial.emplace(serial, room->name());
    space.byName.emplace(room->name(), Entry{room, std::move(listing)});
    ++mRoomCount;
    return {std::move(room), true};
}

std::shared_ptr<Room> Lobby::findRoom(const SpaceKey& key, const std::string& name) const {
    std::lock_guard lock(mMutex);
    auto space = mSpaces.find(key);
    if (space == mSpaces.end()) {
        return nullptr;
    }
    auto entry = space->second.byName.find(name);
    // The caller shares ownership, so the room stays valid even if it is removed meanwhile; a join
    // that comes too late is then refused by the room.
    return entry == space->second.byName.end() ? nullptr : entry->second.room;
}

std::vector<std::shared_ptr<Room>> Lobby::matchCandidates(const SpaceKey& key, int maxPlayers,
                                                          const nlohmann::json& expected,
                                                          std::size_t limit) const {
    std::vector<std::shared_ptr<Room>> candidates;
    std::lock_guard lock(mMutex);
    auto space = mSpaces.find(key);
    if (space == mSpaces.end()) {
        return candidates;
    }
    for (const auto& [serial, name] : space->second.nameBySerial) {
        const Entry& entry = space->second.byName.at(name);
        const Listing& listing = entry.listing;
        // A maxPlayers of 0 accepts a room of any size. A room with 3 of 4 seats taken fits a
        // request for 0 or 4, but not one for 2.
        bool matches = listing.open && listing.visible && listing.players < listing.maxPlayers &&
                       (maxPlayers == 0 || listing.maxPlayers == maxPlayers);
        // Each expected value must be equal to a published one. A property the room has but does
        // not list among its lobby properties counts as missing.
        for (const auto& [property, value] : expected.items()) {
            auto it = listing.lobbyValues.find(property);
            matches = matches && it != listing.lobbyValues.end() && *it == value;
        }
        if (matches) {
            candidates.push_back(entry.room);
            // Compared after adding, so a limit of 0 is never met and leaves the list uncapped.
            if (candidates.size() == limit) {
                break;
            }
        }
    }
    return candidates;
}

void Lobby::publish(const Room& room, Listing listing) {
    bool listingChanged = false;
    {
        std::lock_guard lock(mMutex);
        auto space = mSpaces.find(room.key());
        if (space == mSpaces.end()) {
            return;
        }
        auto entry = space->second.byName.find(room.name());
        // The name may have passed to a newer room since this one was removed. Comparing addresses
        // keeps a late publish from overwriting the newer room's listing.
        if (entry == space->second.byName.end() || entry->second.room.get() != &room) {
            return;
        }
        const Listing& before = entry->second.listing;
        // Must come before the assignment below, because `before` refers to the entry being
        // replaced. A change in the number of players alone does not count.
        listingChanged = before.open != listing.open || before.visible != listing.visible ||
                         before.lobbyValues != listing.lobbyValues;
        entry->second.listing = listing;
    }
    // Seat counts are kept by the cluster's claims; only the rest is published.
    if (mCluster && listingChanged) {
        mCluster->publish(room.key(), room.name(),
                          {listing.maxPlayers, listing.open, listing.visible, listing.lobbyValues});
    }
}

// Without a cluster this is false and `counted` is never called, so the caller must go on by
// itself.
bool Lobby::releaseSeat(const Room& room, std::function<void()> counted) {
    return mCluster && mCluster->release(room.key(), room.name(), std::move(counted));
}

void Lobby::removeRoom(const Room& room) {
    // The cluster is told only when this very room was still listed. A second removal, or one by a
    // room whose name was taken again, must not remove the newer room there.
    if (!removeRoomLocally(room)) {
        return;
    }
    if (mCluster) {
        mCluster->remove(room.key(), room.name());
    }
}

bool Lobby::removeRoomLocally(const Room& room) {
    std::lock_guard lock(mMutex);
    auto space = mSpaces.find(room.key());
    if (space == mSpaces.end()) {
        return false;
    }
    auto entry = space->second.byName.find(room.name());
    if (entry == space->second.byName.end() || entry->second.room.get() != &room) {
        return false;
    }
    // This drops the lobby's reference. The caller needs one of its own, since `room` is read
    // again below and in removeRoom.
    space->second.byName.erase(entry);
    space->second.nameBySerial.erase(room.serial());
    --mRoomCount;
    if (space->second.byName.empty()) {
        mSpaces.erase(space);
    }
    return true;
}

std::size_t Lobby::roomCount() const {
    std::lock_guard lock(mMutex);
    return mRoomCount;
}

std::vector<HeldRoom> Lobby::heldRooms() const {
    std::vector<HeldRoom> held;
    std::lock_guard lock(mMutex);
    held.reserve(mRoomCount);
    for (const auto& [key, space] : mSpaces) {
        // Worked out once per space, as all its rooms share it.
        std::string spaceId = ClusterDirectory::spaceId(key);
        for (const auto& [name, entry] : space.byName) {
            const Listing& listing = entry.listing;
            held.push_back({spaceId, name, listing.players,
                            {listing.maxPlayers, listing.open, listing.visible,
                             listing.lobbyValues}});
        }
    }
    return held;
}

void Lobby::addSession(const std::shared_ptr<Session>& session) {
    std::lock_guard lock(mMutex);
    mSessions.emplace(session.get(), session);
}

// The pointer serves only as a key and is not followed, so the entry can be removed even when its
// weak reference no longer locks.
void Lobby::removeSession(const Session* session) {
    std::lock_guard lock(mMutex);
    mSessions.erase(session);
    if (mSessions.empty()) {
        mSessionsGone.notify_all();
    }
}

std::vector<std::shared_ptr<Session>> Lobby::sessions() const {
    std::vector<std::shared_ptr<Session>> alive;
    std::lock_guard lock(mMutex);
    alive.reserve(mSessions.size());
    for (const auto& [key, session] : mSessions) {
        // An entry whose session has already ended but is not yet removed is skipped here, though
        // sessionCount still counts it. The strong references let the caller use the sessions
        // after the lock is gone.
        if (auto strong = session.lock()) {
            alive.push_back(std::move(strong));
        }
    }
    return alive;
}

std::size_t Lobby::sessionCount() const {
    std::lock_guard lock(mMutex);
    return mSessions.size();
}

bool Lobby::waitForNoSessions(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mMutex);
    // The condition is tested before the first wait, so an empty map returns true at once, even
    // past the deadline.
    return mSessionsGone.wait_until(lock, deadline, [this] { return mSessions.empty(); });
}

void Lobby::clear() {
    std::map<SpaceKey, Space> spaces;
    {
        std::lock_guard lock(mMutex);
        // After the swap the lobby lists nothing, so a room that calls publish or removeRoom while
        // it is released gets the mutex and returns early.
        spaces.swap(mSpaces);
        mRoomCount = 0;
        mSessions.clear();
    }
    // Rooms are released outside the lock: they hold the last references to sessions.
    for (auto& [key, space] : spaces) {
        for (auto& [name, entry] : space.byName) {
            entry.room->releaseMembers();
        }
    }
}

} // namespace velmora::rooms
