#include "net/NetManager.h"

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "net/BackgroundTimeouts.h"
#include "net/RoomSettings.h"
#include "core/GameMode.h"

#include <chrono>
#include <exception>
#include <utility>

namespace velmora {

using rooms::RoomEvent;
using rooms::RoomEventKind;

namespace {
// The service takes nick names of at most 64 bytes; a longer name is cut at a character
// boundary.
std::string nickOf(const std::string& name) {
    constexpr std::size_t limit = 64;
    if (name.size() <= limit) {
        return name;
    }
    // `name[end]` is the first byte left out, so a continuation byte there means the cut falls
    // inside a character. With 63 ASCII letters followed by a two-byte "é", `name[64]` is a
    // continuation byte, `end` drops to 63 where the lead byte stands, and the whole "é" is left
    // out.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
        --end; // do not split a UTF-8 sequence
    }
    return name.substr(0, end);
}

// Where an app keeps its live NetManager.
struct NetManagerRegistry {
    // Null until a NetManager registers in `awake`, and again once that one is destroyed.
    NetManager* mInstance = nullptr;
};
} // namespace

NetManager::NetManager() = default;
NetManager::~NetManager() = default;

NetManager* NetManager::instance(engine::App& app) {
    return app.hasContext<NetManagerRegistry>() ? app.context<NetManagerRegistry>().mInstance
                                                : nullptr;
}

void NetManager::awake() {
    engine::App& owner = app();
    std::unique_ptr<rooms::TransportFactory> transports;
    if (owner.hasContext<RoomTransportSource>() && owner.context<RoomTransportSource>().mMake) {
        transports = owner.context<RoomTransportSource>().mMake();
    }
    mClient = std::make_unique<rooms::RoomClient>([&owner] { return owner.clock().time(); }, std::move(transports));
    mClient->setEventHandler([this](const RoomEvent& event) { onRoomEvent(event); });
    NetManagerRegistry& registry = owner.context<NetManagerRegistry>();
    if (registry.mInstance != nullptr && registry.mInstance != this) {
        owner.log().warn("a second NetManager on \"{}\" destroys its object", object().name());
        object().destroy();
        return;
    }
    registry.mInstance = this;
}

void NetManager::start() {
    findTable();
}

void NetManager::findTable() {
    if (mGameComp == nullptr) {
        mGameComp = object().getComponent<NetTable>();
    }
    if (mLobby == nullptr) {
        mLobby = object().getComponent<NetLobbyListener>();
    }
}

void NetManager::update() {
    sendDueResyncs();
    watchForResync();
    if (!mPaused) {
        handleHeldEvents();
    }
    mClient->poll();
}

void NetManager::handleHeldEvents() {
    if (!mResyncsDue.empty()) {
        return; // after the table went to the people back (sendDueResyncs)
    }
    while (!mHeldEvents.empty()) {
        std::vector<RoomEvent> held;
        held.swap(mHeldEvents);
        for (const RoomEvent& event : held) {
            handleGuarded(event);
        }
    }
}

void NetManager::onDestroy() {
    NetManagerRegistry& registry = app().context<NetManagerRegistry>();
    if (registry.mInstance == this) {
        registry.mInstance = nullptr;
    }
    cancelInvoke("startWaitTimer");
    // The app goes away on purpose: the room is left (no place is kept for a return), then
    // the connection closes behind the leave.
    if (mClient->inRoom()) {
        mClient->leaveRoom();
    }
    mClient.reset();
}

void NetManager::onApplicationPause(bool paused) {
    // Clearing the flag dispatches nothing by itself; the next `update` hands out the held events.
    mPaused = paused;
    mClient->setPaused(paused);
}

int NetManager::roomPlayerCount() const {
    return mClient->inRoom() ? static_cast<int>(mClient->room().players.size()) : 0;
}

std::vector<NetIdentity> NetManager::roomPlayers() const {
    std::vector<NetIdentity> players;
    for (const rooms::RoomPlayer& player : mClient->room().players) {
        players.push_back({player.actor, player.nick});
    }
    return players;
}

// ---- Connection and matchmaking ----------------------------------------------------------

void NetManager::initNetwork(bool isTesting) {
    findTable();
    mNumOfActivePlayers = 0;
    mDealAck.reset();
    mRoleHandedTo = 0;
    mSeated = false;
    stopWatching();
    clearRejoins();
    mIsNewGame = true;
    mErrorShown = false;
    mIsTimeout = false;
    mExpectedPlayerCount = mGameComp ? mGameComp->totalPlayers() : 0;
    if (isConnected()) {
        initiateConnection();
        return;
    }
    const engine::Settings& settings = app().settings();
    const std::string text = settings.getString(ROOMS_ADDRESS_KEY, DEFAULT_ROOMS_ADDRESS);
    const std::optional<RoomAddress> address = parseRoomAddress(text);
    if (!address) {
        app().log().error("the room service address \"{}\" ({}) is not ws:// or wss://host:port/path",
                          text, ROOMS_ADDRESS_KEY);
        mErrorShown = true;
        if (mLobby) {
            mLobby->onConnectionFailed(CONNECTION_FAILED_TEXT);
        }
        return;
    }
    rooms::ConnectOptions options;
    rooms::setAddress(options, *address);
    options.version = isTesting ? TESTING_GAME_VERSION
                                : settings.getString(GAME_VERSION_KEY, DEFAULT_GAME_VERSION);
    options.nick = mGameComp ? nickOf(mGameComp->localPlayerName()) : "";
    mClient->connect(options);
}

void NetManager::initiateConnection() {
    findTable();
    if (mGameComp && mGameComp->gameMode() == GameMode::MULTIPLAYER) {
        connectToRandomRoom();
    } else if (mGameComp && mGameComp->gameMode() == GameMode::PRIVATE_TABLE) {
        enterPrivateRoom(false);
    }
}

void NetManager::onConnected() {
    // The service puts a welcomed client in its lobby: the lobby step follows at once.
    if (mGameComp == nullptr) {
        return;
    }
    const GameMode mode = mGameComp->gameMode();
    if (mode == GameMode::MULTIPLAYER) {
        connectToRandomRoom();
    } else if (mode == GameMode::PRIVATE_TABLE) {
        setBackgroundTimeout(UNLIMITED_BACKGROUND_TIMEOUT);
        enterPrivateRoom(true);
    }
}

void NetManager::connectToRandomRoom() {
    if (mExpectedPlayerCount < MIN_PLAYERS || mExpectedPlayerCount > MAX_PLAYERS) {
        // The service would take 0 as "any size" and refuse anything above its limit.
        app().log().error("no random table for {} seats", mExpectedPlayerCount);
        return;
    }
    if (mGameComp) {
        mClient->setNick(nickOf(mGameComp->localPlayerName()));
    }
    // The seat count is both the filter and the room size, so a table for 2 never lands in a room
    // made for 4. When no room fits, JoinRandomFailed leads to `connectToOrCreateRoom`.
    mClient->joinRandom({{SEATS_ROOM_PROPERTY, mExpectedPlayerCount}}, mExpectedPlayerCount);
}

void NetManager::connectToOrCreateRoom() {
    rooms::CreateOptions options;
    options.room = randomRoomName(std::chrono::system_clock::now());
    options.maxPlayers = mExpectedPlayerCount;
    options.props = {{SEATS_ROOM_PROPERTY, mExpectedPlayerCount}};
    options.lobbyProps = {SEATS_ROOM_PROPERTY};
    options.cleanupOnLeave = true;
    options.rejoinSeconds = REJOIN_SECONDS;
    mNumOfActivePlayers = 0;
    mClient->createRoom(options);
}

void NetManager::onJoinedRoom() {
    mCreateAttempts = 0;
    // Departures noted in an earlier room must not be replayed against the players of this one.
    mDepartures.clear();
    app().log().info("joined room {} as actor {}{}", mClient->room().name, localActor(),
                     isMasterClient() ? " (master client)" : "");
    if (isMasterClient() && mGameComp && mGameComp->gameMode() == GameMode::MULTIPLAYER) {
        // The count starts one second after joining, so the wait lasts TIME_OUT seconds.
        mTimer = 0;
        invoke("startWaitTimer", [this] { startWaitTimer(); }, 1.0);
    }
}

// Each run schedules just one more, so returning early ends the wait. That happens once enough
// players are active, the mode changes or the room is left.
void NetManager::startWaitTimer() {
    if (mGameComp == nullptr || mGameComp->gameMode() != GameMode::MULTIPLAYER ||
        mNumOfActivePlayers >= MIN_PLAYERS || !mClient->inRoom()) {
        return;
    }
    ++mTimer;
    // The first tick comes at 1 s and sets `mTimer` to 1; the twentieth comes at 20 s and reaches
    // `TIME_OUT`. The table is then seated with whoever is in the room, even this client alone.
    if (mTimer == TIME_OUT) {
        // `mTimer` goes back to 0 below, so this flag is what tells `onDisconnected` later that
        // the wait ran out.
        mIsTimeout = true;
        mTimer = 0;
        send(OnPlayersFound{roomPlayers()});
        return;
    }
    invoke("startWaitTimer", [this] { startWaitTimer(); }, 1.0);
}

void NetManager::onPlayerEnteredRoom() {
    if (mSeated && mGameComp && !mGameComp->resultsAnnounced()) {
        // Someone came in as the room was closed for a game under way: the game is not
        // started again for them; the next seating seats them.
        app().log().info("a player came in while the game is under way");
        return;
    }
    // Only the arrival that completes the table passes: with 4 seats, the second and third players
    // change nothing and the fourth starts the seating. The room is closed before the list is
    // sent, to keep further players out.
    if (isMasterClient() && mGameComp && roomPlayerCount() == mGameComp->totalPlayers()) {
        mTimer = 0;
        closeAndHideRoom();
        send(OnPlayersFound{roomPlayers()});
    }
}

void NetManager::closeAndHideRoom() {
    setRoomOpenAndListed(false);
}

void NetManager::setRoomOpenAndListed(bool openAndListed) {
    rooms::RoomChange change;
    change.open = openAndListed;
    change.visible = openAndListed;
    mClient->setRoom(change);
}

void NetManager::openRoom() {
    setRoomOpenAndListed(true);
}

void NetManager::disconnect(const std::string& reason, bool isNewGame) {
    // Both values are stored before the connection closes because `onDisconnected` reads them. A
    // non-empty reason keeps it from reporting the end of a running game as a lost one.
    mReasonToDisconnect = reason;
    mIsNewGame = isNewGame;
    cancelInvoke("startWaitTimer");
    if (isConnected()) {
        mClient->leaveRoom();
        mClient->disconnect();
    }
}

void NetManager::leaveRoom() {
    if (isConnected()) {
        mClient->leaveRoom();
    }
}

void NetManager::setBackgroundTimeout(double seconds) {
    mClient->setBackgroundTimeout(seconds);
}

void NetManager::setLeavingReason(const std::string& reason) {
    // The remaining clients read this property from the departure event, so it has to be written
    // before the room is left.
    mClient->setProps({{REASON_PROPERTY, reason}});
}

void NetManager::handMasterToAnotherPerson() {
    if (!isMasterClient() || mGameComp == nullptr) {
        return;
    }
    const long long master = mClient->room().master;
    for (const TableSeat& seat : mGameComp->seats()) {
        if (seat.actor != 0 && seat.actor != master && !seat.computerPlayed &&
            mClient->room().player(seat.actor) != nullptr) {
            mClient->setMaster(seat.actor);
            mRoleHandedTo = seat.actor;
            return;
        }
    }
}

// ---- Service notifications ---------------------------------------------------------------

void NetManager::onRoomEvent(const RoomEvent& event) {
    if (mClient->inRoom()) {
        mLastRoomPlayers = roomPlayerCount();
    }
    // A call's local copy is part of its send; anything else waits while in the background,
    // and on the master client while a person back is still owed the table as it stands.
    if ((mPaused || !mResyncsDue.empty()) && !mSending) {
        mHeldEvents.push_back(event);
        return;
    }
    handleGuarded(event);
}

void NetManager::handleGuarded(const RoomEvent& event) {
    // The room client hands over a whole frame's arrivals in one go, and a call to all
    // comes back inside its send: a fault in handling one event must lose neither the
    // events after it nor the sender's own move.
    try {
        handleServiceEvent(event);
    } catch (const std::exception& error) {
        app().log().error("an event from actor {} was dropped, its handling threw: {}", event.actor,
                          error.what());
    } catch (...) {
        app().log().error("an event from actor {} was dropped, its handling threw", event.actor);
    }
}

void NetManager::handleServiceEvent(const RoomEvent& event) {
    switch (event.kind) {
    case RoomEventKind::Connected:
        onConnected();
        break;
    case RoomEventKind::JoinRandomFailed:
        connectToOrCreateRoom();
        break;
    case RoomEventKind::CreateFailed:
        app().log().warn("creating a room failed ({})", event.code);
        if (mGameComp && mGameComp->gameMode() == GameMode::MULTIPLAYER) {
            // Another client made a room of the same name at the same instant; matchmaking
            // starts over and will most likely find that room.
            connectToRandomRoom();
        } else if (mGameComp && mGameComp->gameMode() == GameMode::PRIVATE_TABLE) {
            onPrivateRoomCreateFailed();
        }
        break;
    case RoomEventKind::JoinFailed:
        app().log().warn("joining room {} failed ({})", mRoomCode, event.code);
        if (mLobby) {
            mLobby->onPrivateJoinRoomFailed(!isMasterClient());
        }
        break;
    case RoomEventKind::Joined:
        onJoinedRoom();
        break;
    case RoomEventKind::PlayerJoined:
        onPlayerEnteredRoom();
        break;
    case RoomEventKind::PlayerLeft:
        mDepartures.push_back(event);
        onPlayerLeftRoom(event);
        break;
    case RoomEventKind::PlayerDropped:
        onPlayerDropped(event);
        break;
    case RoomEventKind::PlayerReturned:
        onPlayerReturned(event);
        break;
    case RoomEventKind::Reconnecting:
        onReconnecting();
        break;
    case RoomEventKind::Back:
        onBack(event);
        break;
    case RoomEventKind::MasterChanged:
        onMasterClientChanged(event.actor);
        break;
    case RoomEventKind::Left:
        app().log().info("left the room");
        break;
    case RoomEventKind::ConnectFailed:
        app().log().warn("connecting to the room service failed: {}", event.message);
        mErrorShown = true;
        if (mLobby) {
            // Never connected: no game was lost, the service is out of reach.
            mLobby->onConnectionFailed(SERVICE_UNREACHABLE_TEXT);
        }
        break;
    case RoomEventKind::Disconnected:
        onDisconnected(event);
        break;
    case RoomEventKind::Call:
        receive(event);
        break;
    case RoomEventKind::Error:
        app().log().warn("the room service refused {}: {} ({})", event.request, event.message,
                         event.code);
        break;
    default:
        break;
    }
}

void NetManager::onDisconnected(const RoomEvent& event) {
    app().log().info("disconnected from the room service ({})", event.code);
    cancelInvoke("startWaitTimer");
    if (mGameComp == nullptr || mLobby == nullptr) {
        return;
    }
    // An established connection that failed (rather than one the app closed) is first
    // reported as a failure.
    const bool failed = event.code == "lost" || event.code == "closed";
    if (failed && !mIsTimeout && !mErrorShown) {
        mLobby->onConnectionFailed(CONNECTION_FAILED_TEXT);
        mErrorShown = true;
    }
    // One connection dialog per connection: never two stacked.
    if (mErrorShown) {
        return;
    }
    if (mIsNewGame) {
        if (mIsTimeout || mTimer >= TIME_OUT) {
            mErrorShown = true;
            mLobby->onDisconnectedFromServer(mLastRoomPlayers, DISCONNECTED_TEXT);
        }
        return;
    }
    const GameMode mode = mGameComp->gameMode();
    if ((mode == GameMode::MULTIPLAYER || mode == GameMode::PRIVATE_TABLE) &&
        mReasonToDisconnect.empty()) {
        mErrorShown = true;
        mLobby->onDisconnectedFromServer(mLastRoomPlayers, DISCONNECTED_TEXT);
    }
}

} // namespace velmora
