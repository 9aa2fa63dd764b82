// The state every connection shares: the rooms of each app and version (looked up by
// name, and in creation order for matchmaking) and the open connections (so the server
// can close them all). One mutex guards it; it is held only for look-ups and
// bookkeeping, never while a room or a connection does its work. What matchmaking reads
// is a listing each room publishes from its own loop; the room itself makes the final
// decision when the seat is taken.
#pragma once

#include "rooms/protocol/Requests.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora::rooms {

class ClusterDirectory;
struct HeldRoom;
class Room;
class Session;

// Clients of different apps or versions never see each other's rooms.
struct SpaceKey {
    std::string app;
    std::string version;
    auto operator<=>(const SpaceKey&) const = default;
};

// What matchmaking may read of a room, as the room last published it.
struct Listing {
    bool open = true;
    bool visible = true;
    int players = 0;
    int maxPlayers = 0;
    nlohmann::json lobbyValues = nlohmann::json::object(); // only the lobby properties
};

struct Seating {
    std::shared_ptr<Room> room; // null: refused, see `refusal`
    bool created = false;
    const char* refusal = nullptr; // code::exists (createRoom) or code::tooManyRooms
};

class Lobby {
public:
    explicit Lobby(Limits limits);

    const Limits& limits() const { return mLimits; }
    // In a cluster, rooms also tell the shared lobby of their changes and freed seats.
    void setCluster(ClusterDirectory* cluster) { mCluster = cluster; }
    ClusterDirectory* cluster() const { return mCluster; }

    // Makes the room, on the creator's loop, with its creator as first member unless
    // the name is taken or the server holds as many rooms as it may; an empty name
    // gets a unique one. The creator hears of its seat through onJoined.
    Seating createRoom(const SpaceKey& key, RoomSettings settings,
                       const std::shared_ptr<Session>& creator, const std::string& nick);
    // The existing room of that name (the caller then joins it), or a new one as above.
    Seating findOrCreateRoom(const SpaceKey& key, RoomSettings settings,
                             const std::shared_ptr<Session>& creator, const std::string& nick);
    std::shared_ptr<Room> findRoom(const SpaceKey& key, const std::string& name) const;
    // Rooms that looked joinable when last published, oldest first.
    std::vector<std::shared_ptr<Room>> matchCandidates(const SpaceKey& key, int maxPlayers,
                                                       const nlohmann::json& expected,
                                                       std::size_t limit) const;
    // From the room's loop.
    void publish(const Room& room, Listing listing);
    void removeRoom(const Room& room);
    // A seat of the room was given up (a member left, or a claimed seat was not used).
    // True when the shared lobby will count it, and `counted` is called (on another
    // thread) once it has; false when there is nothing to wait for.
    bool releaseSeat(const Room& room, std::function<void()> counted);
    std::size_t roomCount() const;
    // Every room as last published, for a cluster node asserting its rooms again.
    std::vector<HeldRoom> heldRooms() const;

    void addSession(const std::shared_ptr<Session>& session);
    void removeSession(const Session* session);
    std::vector<std::shared_ptr<Session>> sessions() const;
    std::size_t sessionCount() const;
    // True when every connection has ended before the deadline.
    bool waitForNoSessions(std::chrono::steady_clock::time_point deadline);

    // Drops every room (and the members they hold) once the threads have stopped.
    void clear();

private:
    struct Entry {
        std::shared_ptr<Room> room;
        Listing listing;
    };
    struct Space {
        std::unordered_map<std::string, Entry> byName;
        std::map<std::uint64_t, std::string> nameBySerial; // creation order
    };

    bool removeRoomLocally(const Room& room); // false when it was not listed (any more)
    Seating addRoomLocked(const SpaceKey& key, RoomSettings settings,
                          const std::shared_ptr<Session>& creator, const std::string& nick);

    const Limits mLimits;
    ClusterDirectory* mCluster = nullptr;
    mutable std::mutex mMutex;
    std::condition_variable mSessionsGone;
    std::map<SpaceKey, Space> mSpaces;
    std::uint64_t mNextSerial = 1;
    std::uint64_t mNextGeneratedName = 1;
    std::size_t mRoomCount = 0;
    std::unordered_map<const Session*, std::weak_ptr<Session>> mSessions;
};

} // namespace velmora::rooms
