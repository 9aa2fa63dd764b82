/*
 * Joins a random room of a given table size, stays there for a while and leaves, blocking the
 * calling thread throughout. One room client is driven by polling, and its event handler moves a
 * stage from connecting to joining to in the room, or to gone on a failure or a lost connection.
 * The loops watch that stage, the only thing by which the handler tells them how far the visit has
 * come.
 */
#include "PassThroughClient.h"

#include "net/RoomSettings.h"
#include "rooms/client/RoomClient.h"

#include <chrono>
#include <thread>

namespace velmora::sim {

namespace {

using Clock = std::chrono::steady_clock;

// Real seconds any one step (connecting, joining, leaving) may take.
constexpr double STEP_CAP_SECONDS = 10.0;
constexpr std::chrono::milliseconds POLL_EVERY{2};

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

bool passThroughRandomRoom(const std::string& address, int seats, double staySeconds) {
    const std::optional<RoomAddress> where = parseRoomAddress(address);
    if (!where) {
        return false;
    }
    const Clock::time_point start = Clock::now();
    rooms::RoomClient client([start] { return since(start); });
    enum class Stage { Connecting, Joining, InRoom, Gone } stage = Stage::Connecting;
    client.setEventHandler([&](const rooms::RoomEvent& event) {
        switch (event.kind) {
        case rooms::RoomEventKind::Connected:
            client.joinRandom({{SEATS_ROOM_PROPERTY, seats}}, seats);
            stage = Stage::Joining;
            break;
        case rooms::RoomEventKind::Joined:
            stage = Stage::InRoom;
            break;
        case rooms::RoomEventKind::ConnectFailed:
        case rooms::RoomEventKind::JoinRandomFailed:
        case rooms::RoomEventKind::Disconnected:
            stage = Stage::Gone;
            break;
        default:
            break;
        }
    });
    rooms::ConnectOptions options;
    rooms::setAddress(options, *where);
    options.version = DEFAULT_GAME_VERSION;
    options.nick = "Passer";
    client.connect(options);
    Clock::time_point stepStart = Clock::now();
    while (stage == Stage::Connecting || stage == Stage::Joining) {
        // One timer covers connecting and joining together: a connection that takes 7 seconds
        // leaves 3 for the join.
        if (since(stepStart) > STEP_CAP_SECONDS) {
            return false;
        }
        client.poll();
        std::this_thread::sleep_for(POLL_EVERY);
    }
    if (stage != Stage::InRoom) {
        return false;
    }
    stepStart = Clock::now();
    while (since(stepStart) < staySeconds && stage == Stage::InRoom) {
        client.poll();
        std::this_thread::sleep_for(POLL_EVERY);
    }
    client.leaveRoom();
    client.disconnect();
    stepStart = Clock::now();
    // Polling goes on after the disconnect until the handler reports it. The answer stays true
    // when this wait runs out or the connection broke during the stay, since the room had been
    // entered.
    while (stage != Stage::Gone && since(stepStart) < STEP_CAP_SECONDS) {
        client.poll();
        std::this_thread::sleep_for(POLL_EVERY);
    }
    return true;
}

} // namespace velmora::sim
