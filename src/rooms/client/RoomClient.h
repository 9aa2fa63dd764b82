// The room service as the game sees it. Used from the game's main thread only: the
// operations queue requests for the client's own I/O thread and return at once; poll()
// (called once per frame) updates the client's picture of its room and hands every
// notification and call to the event handler, in arrival order. Connection failure and
// loss arrive as events, never as exceptions or blocking calls.
//
// Calls go to one of three targets. All: the handler runs the local copy at once,
// inside call(), then the call goes to the others. Master: when this client is the
// master the handler runs it at once, otherwise it goes to whoever is master when the
// server delivers it. Others: only sent.
//
// The connection itself is a Transport (Transport.h): the platform's own unless the
// caller brings another, so this header and its users never see the WebSocket library.
//
// Reconnection: in a room that keeps places (one created with rejoinSeconds), a
// connection that ends unexpectedly is not reported as Disconnected. The client reports
// Reconnecting, connects again with jittered exponential backoff and asks for its place
// back; Back follows with the room as it is now. Only when the room's window has passed
// (or the server no longer knows the token) does Disconnected come, with the code of the
// original loss. Meanwhile the client is not in a room and sends nothing.
//
// Background timeout: while paused (setPaused(true), from the app's pause
// notification) the connection is kept for backgroundTimeout seconds (negative: for
// ever), then the client disconnects by itself. Time comes from the injected clock, in
// seconds, and the deadline is checked by poll(), so tests run it in virtual time.
#pragma once

#include "rooms/client/Backoff.h"
#include "rooms/client/ConnectOptions.h"
#include "rooms/client/RoomEvent.h"
#include "rooms/client/Transport.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velmora::rooms {

enum class CallTargets { All, Others, Master };

struct CreateOptions {
    std::string room;   // empty with createRoom: the server names it
    int maxPlayers = 4;
    bool open = true;
    bool visible = true;
    nlohmann::json props = nlohmann::json::object();
    std::vector<std::string> lobbyProps;
    bool cleanupOnLeave = false;
    // Seconds a member whose connection ends keeps its place (capped by the server).
    double rejoinSeconds = 0;
};

struct RoomChange {
    std::optional<bool> open;
    std::optional<bool> visible;
    nlohmann::json props = nlohmann::json::object(); // merged; null deletes
};

enum class ClientState { Disconnected, Connecting, Lobby, InRoom, Reconnecting };

class RoomClient {
public:
    using Clock = std::function<double()>; // seconds
    using EventHandler = std::function<void(const RoomEvent&)>;

    // No transports: the platform's own (makePlatformTransports).
    explicit RoomClient(Clock clock = {}, std::unique_ptr<TransportFactory> transports = {});
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    void setEventHandler(EventHandler handler);

    // Starts connecting; Connected or ConnectFailed follows through poll(). A client
    // that is connected already is disconnected first.
    void connect(ConnectOptions options);
    // Leaves at once; a Disconnected event with code "local" (or the given code) follows.
    void disconnect(const std::string& code = "local");

    // Each returns false, sending nothing, when the client is not in a state to send it
    // (not connected; the room operations also when not in a room).
    bool setNick(const std::string& nick);
    bool joinRandom(const nlohmann::json& expected, int maxPlayers);
    bool createRoom(const CreateOptions& options);
    bool joinRoom(const std::string& room);
    bool joinOrCreate(const CreateOptions& options);
    // Back to the place kept for this client's token (RoomState::rejoinToken of the
    // room it was in); Joined with `rejoined`, or JoinFailed with code "badToken".
    bool rejoinRoom(const std::string& room, const std::string& token);
    bool leaveRoom();
    bool setRoom(const RoomChange& change);
    bool setProps(const nlohmann::json& props);
    bool setMaster(long long actor);
    bool call(CallTargets target, const std::string& name,
              const nlohmann::json& args = nlohmann::json::array());
    bool ping(const nlohmann::json& t);

    // Whether to reconnect by itself (true by default), the waits between attempts, and
    // the seed of their jitter (tests and simulations give one to repeat a run).
    void setReconnection(bool enabled, BackoffPolicy policy = {}, std::uint32_t seed = 0);
    bool isReconnecting() const { return mState == ClientState::Reconnecting; }

    void setBackgroundTimeout(double seconds);
    double backgroundTimeout() const { return mBackgroundTimeout; }
    void setPaused(bool paused);

    // Dispatches what has arrived; returns how many events were handled.
    std::size_t poll();
    // Events that have arrived and wait for the next poll() (tests line up arrivals).
    std::size_t waitingEvents() const;

    ClientState state() const { return mState; }
    bool isConnected() const { return mState == ClientState::Lobby || mState == ClientState::InRoom; }
    bool inRoom() const { return mState == ClientState::InRoom; }
    bool isMaster() const { return inRoom() && mRoom.master == mRoom.localActor; }
    long long localActor() const { return inRoom() ? mRoom.localActor : 0; }
    const RoomState& room() const { return mRoom; }
    const std::string& nick() const { return mNick; }

private:
    struct Arrival {
        std::uint64_t generation; // the connection it came from; stale ones are dropped
        RoomEvent event;
    };

    // The one connection of the client's current generation; what it reports is queued.
    void open(ConnectOptions options);
    bool send(const nlohmann::json& frame, bool needsRoom);
    void apply(const RoomEvent& event);
    void dispatch(const RoomEvent& event);

    // Reconnection (RoomClientReconnect.cpp).
    struct Reconnection {
        std::string room;
        std::string token;
        std::string code;    // of the loss, for the Disconnected that ends a failed one
        std::string message;
        double deadline = 0; // the room's window, from when the loss was seen
        double nextAttempt = 0;
    };
    // A loss (not the app's own disconnect) in a room that keeps this client's place.
    bool shouldReconnect(const RoomEvent& event) const;
    void beginReconnecting(const RoomEvent& lost);
    void stepReconnecting(); // from poll(): the next attempt, or giving up
    void onReconnectEvent(const RoomEvent& event);
    void giveUpReconnecting(const std::string& why);

    Clock mClock;
    EventHandler mHandler;
    // Outlives mConnection: whatever the connections run on belongs to it.
    std::unique_ptr<TransportFactory> mTransports;

    mutable std::mutex mMutex; // guards mArrivals, filled by the I/O thread
    std::deque<Arrival> mArrivals;

    std::shared_ptr<Transport> mConnection;
    std::uint64_t mGeneration = 0;
    ClientState mState = ClientState::Disconnected;
    RoomState mRoom;
    std::string mNick;
    ConnectOptions mOptions; // of the last connect(), for reconnecting
    bool mReconnects = true;
    Backoff mBackoff{{}, std::random_device{}()};
    Reconnection mReconnection;
    double mBackgroundTimeout = 60.0;
    bool mPaused = false;
    double mPausedAt = 0.0;
};

} // namespace velmora::rooms
