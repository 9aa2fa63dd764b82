/*
 * Runs several headless game clients against one in-process room server and records what the
 * network layer asks of each table. OnlineTables owns the server and the clients; each NetClient
 * puts a RecordingTable and a NetManager on one scene object, and the manager's calls end up as
 * text lines in mCalls for tests to compare. The table keeps just enough seat state to answer the
 * manager's questions about turns, draws, declarations and dropped seats. Tests alternate settle,
 * which steps frames with game time frozen until a condition holds, with runFor, which lets game
 * time pass.
 */
#include "NetTestSupport.h"

#include "engine/SceneObject.h"
#include "net/RoomSettings.h"
#include "core/GameMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace velmora::testing {

// ---- RecordingTable ----------------------------------------------------------------------

bool RecordingTable::called(const std::string& line) const {
    return countOf(line) > 0;
}

// Only whole lines count, so arguments must match exactly: "setPlayerTurn 1" does not match a
// recorded "setPlayerTurn 12".
int RecordingTable::countOf(const std::string& line) const {
    return static_cast<int>(std::count(mCalls.begin(), mCalls.end(), line));
}

std::optional<std::string> RecordingTable::refuseMove(const TableMessage& message) const {
    return mMoveCheck ? mMoveCheck(message) : std::nullopt;
}

// Gives the next higher id among seats not dropped, wrapping to the lowest, or 0 when none is
// left. With seat 2 dropped from 1, 2, 3, the player after 2 is 3 and the player after 3 is 1;
// playerId itself need not be in the list, so it may be the seat just dropped.
int RecordingTable::getNextPlayer(int playerId) const {
    std::vector<int> ids;
    for (const TableSeat& seat : mSeats) {
        if (!seat.dropped) {
            ids.push_back(seat.id);
        }
    }
    std::sort(ids.begin(), ids.end());
    auto after = std::upper_bound(ids.begin(), ids.end(), playerId);
    return ids.empty() ? 0 : (after == ids.end() ? ids.front() : *after);
}

void RecordingTable::startFakeMultiPlayerGame() {
    // From here on gameMode() answers FAKE_MULTIPLAYER, so the network layer sees the switch and
    // not just the recorded line.
    mMode = GameMode::FAKE_MULTIPLAYER;
    record("startFakeMultiPlayerGame");
}

void RecordingTable::onPrivateJoinRoomFailed(bool joinee) {
    record("onPrivateJoinRoomFailed " + std::to_string(joinee));
}

void RecordingTable::showPrivateRoomCode(const std::string& roomCode) {
    record("showPrivateRoomCode " + roomCode);
}

void RecordingTable::closeShareDialog() {
    record("closeShareDialog");
}

// Rebuilds the seats from scratch, so nothing marked on the old ones, such as dropped or declared,
// carries over. Ids come from the actors and mTotalPlayers; places without a person become
// computer seats.
void RecordingTable::seat(const std::vector<NetIdentity>& players, long long localActor) {
    std::vector<long long> actors;
    for (const NetIdentity& player : players) {
        actors.push_back(player.actor);
    }
    mSeats.clear();
    for (const SeatAssignment& seat : seatOnlineTable(actors, localActor, mTotalPlayers)) {
        mSeats.push_back({seat.id, seat.actor, seat.isComputer()});
    }
}

void RecordingTable::updateJoinedPlayers(const std::vector<NetIdentity>& players,
                                         long long localActor) {
    // Seating comes first because the line below is written from mSeats, not from the players
    // passed in.
    seat(players, localActor);
    std::string line = "updateJoinedPlayers";
    for (const TableSeat& seat : mSeats) {
        line += " " + std::to_string(seat.id) + (seat.actor == 0 ? "c" : "");
    }
    record(line);
}

std::vector<int> RecordingTable::getShuffledCardIndices() {
    std::vector<int> order(SHOE_SIZE);
    // Filling through reverse iterators puts 0 in the last place and SHOE_SIZE - 1 in the first; a
    // shoe of 4 would be 3, 2, 1, 0. Having no randomness lets a test ask again and compare.
    std::iota(order.rbegin(), order.rend(), 0);
    return order;
}

void RecordingTable::updateCardIndices(const std::vector<int>& list) {
    mLastShoeOrder = list;
    mGameBegun = true;
    record("updateCardIndices");
}

void RecordingTable::updatePlayerInfo(int playerID, const std::string& name, int picID,
                                      const std::string& avatarUrl, bool fromNetwork) {
    record("updatePlayerInfo " + std::to_string(playerID) + " " + name + " " +
           std::to_string(picID) + " " + avatarUrl + " " + std::to_string(fromNetwork));
}

void RecordingTable::onConnectionFailed(const InfoText& text) {
    record(std::string("onConnectionFailed ") + text.title + " / " + text.message);
}

void RecordingTable::onDisconnectedFromServer(int, const InfoText& text) {
    record(std::string("onDisconnectedFromServer ") + text.title + " / " + text.message);
}

// Moves the turn to one seat and clears hasDrawn on every seat, so a player who gets the turn
// again starts it undrawn.
void RecordingTable::setPlayerTurn(int playerID) {
    mCurrentPlayerTurn = playerID;
    for (TableSeat& seat : mSeats) {
        seat.hasTurn = seat.id == playerID;
        seat.hasDrawn = false;
    }
    record("setPlayerTurn " + std::to_string(playerID));
}

// Or-ing keeps a mark that is already set and leaves the other seats alone; an unknown id changes
// nothing. The mark lasts until the next setPlayerTurn or a new seating.
void RecordingTable::markDrawn(int playerID) {
    for (TableSeat& seat : mSeats) {
        seat.hasDrawn = seat.hasDrawn || seat.id == playerID;
    }
}

// Unlike the drawn mark, this one survives turn changes and goes only when the table is seated
// anew.
void RecordingTable::markDeclared(int playerID) {
    for (TableSeat& seat : mSeats) {
        seat.declared = seat.declared || seat.id == playerID;
    }
}

// Counts marked seats, not calls, so a seat that declares twice still counts once.
int RecordingTable::declarationsMade() const {
    return static_cast<int>(std::count_if(mSeats.begin(), mSeats.end(), [](const TableSeat& seat) { return seat.declared; }));
}

void RecordingTable::addDeckCard(int playerID) {
    markDrawn(playerID);
    record("addDeckCard " + std::to_string(playerID));
}

void RecordingTable::addDiscardCardToPlayer(int playerID) {
    markDrawn(playerID);
    record("addDiscardCardToPlayer " + std::to_string(playerID));
}

void RecordingTable::dropACard(int playerID, const WireCard& card) {
    // The card is written as face value/symbol/deck number: WireCard{4, 2, 0} dropped by player 1
    // gives "dropACard 1 4/2/0".
    record("dropACard " + std::to_string(playerID) + " " + std::to_string(card.faceValue) + "/" +
           std::to_string(card.symbol) + "/" + std::to_string(card.deckNumber));
}

// Only recorded: no computer move follows, so a test that wants the game to go on must make the
// draw or drop itself through NetManager.
void RecordingTable::playAiTurn(int playerID) {
    record("playAiTurn " + std::to_string(playerID));
}

void RecordingTable::discardAICard(int playerID) {
    record("discardAICard " + std::to_string(playerID));
}

void RecordingTable::onPlayerDeclare(int playerID, const WireMelds& melds) {
    markDeclared(playerID);
    // Only the number of melds is recorded, so a test cannot tell from this line which cards they
    // held.
    record("onPlayerDeclare " + std::to_string(playerID) + " " + std::to_string(melds.size()));
}

void RecordingTable::setPlayerMelds(int playerID, const WireMelds& melds) {
    record("setPlayerMelds " + std::to_string(playerID) + " " + std::to_string(melds.size()));
}

void RecordingTable::declareFakePlayerMelds(double) {
    record("declareFakePlayerMelds");
}

void RecordingTable::announceResults() {
    record("announceResults");
}

void RecordingTable::changePlayerState(int playerId, bool pause) {
    for (TableSeat& seat : mSeats) {
        if (seat.id == playerId) {
            seat.computerPlayed = pause;
        }
    }
    // to_string turns the bool into 1 or 0, so a seat handed to the computer reads
    // "changePlayerState 2 1".
    record("changePlayerState " + std::to_string(playerId) + " " + std::to_string(pause));
}

// The seat stays in mSeats with its dropped flag set; getNextPlayer then skips it, while seated()
// still holds.
void RecordingTable::removePlayer(int playerID, const std::string& reason) {
    for (TableSeat& seat : mSeats) {
        if (seat.id == playerID) {
            seat.dropped = true;
        }
    }
    record("removePlayer " + std::to_string(playerID) + " " + reason);
}

void RecordingTable::opponentLeftTable(const NetIdentity& player) {
    // Writes the actor number, whereas the lines around it mostly carry the seat's player id.
    record("opponentLeftTable " + std::to_string(player.actor));
}

void RecordingTable::rematchRequest(int playerID) {
    record("rematchRequest " + std::to_string(playerID));
}

void RecordingTable::showRematchRequest(int playerID) {
    record("showRematchRequest " + std::to_string(playerID));
}

void RecordingTable::startRematch() {
    record("startRematch");
}

void RecordingTable::allDeclinedRematch() {
    record("allDeclinedRematch");
}

void RecordingTable::updateAllPlayers(const std::vector<NetIdentity>& players,
                                      long long localActor) {
    seat(players, localActor);
    record("updateAllPlayers " + std::to_string(players.size()));
}

// ---- NetClient ---------------------------------------------------------------------------

NetClient::NetClient(const std::string& name, std::uint16_t port, int seats) : mApp(name) {
    mApp.log().setSink([this](engine::LogLevel, std::string_view text) {
        // The mutex lets lines be logged from another thread while a test reads them. The text is
        // copied into a string because a string_view does not own its characters.
        std::lock_guard lock(mLogMutex);
        mLog.emplace_back(text);
    });
    mApp.settings().set(ROOMS_ADDRESS_KEY, "ws://127.0.0.1:" + std::to_string(port) + "/v1");
    engine::SceneObject& table = mApp.createObject("GameManager");
    mTable = &table.addComponent<RecordingTable>();
    // Name and seat counts are in place before NetManager is added and before the first step
    // starts the components, so the manager never sees the double's defaults. Nothing connects
    // until initNetwork is called.
    mTable->mName = name;
    mTable->mTotalPlayers = seats;
    mTable->mStartingLineup = seats;
    mNet = &table.addComponent<NetManager>();
    mApp.step(); // starts the components
}

std::vector<std::string> NetClient::logLines() {
    std::lock_guard lock(mLogMutex);
    return mLog;
}

bool NetClient::logged(const std::string& part) {
    // Searches a copy taken under the lock, so logging is not held up meanwhile. Unlike
    // RecordingTable::called, part of a line is enough.
    for (const std::string& line : logLines()) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// ---- OnlineTables ------------------------------------------------------------------------

namespace {
rooms::ServerOptions loopbackServer() {
    rooms::ServerOptions options;
    // Port 0 asks the system for any free port, so tests running side by side do not collide;
    // clients get the real number from port() once the server has started.
    options.port = 0;
    options.threads = 2;
    return options;
}
} // namespace

OnlineTables::OnlineTables() : mServer(loopbackServer()) {
    auto problem = mServer.start();
    // A constructor cannot use ASSERT_ macros, since they return from the function, so a failed
    // start is reported here and the test runs on.
    EXPECT_FALSE(problem) << (problem ? problem->message : "");
}

OnlineTables::~OnlineTables() {
    // The clients go first, so their apps shut down while the server is still running.
    mClients.clear();
    mServer.stop();
}

NetClient& OnlineTables::add(const std::string& name, int seats) {
    // Held by pointer so that the references handed to tests stay valid when later clients make
    // the vector grow.
    mClients.push_back(std::make_unique<NetClient>(name, port(), seats));
    return *mClients.back();
}

NetClient& OnlineTables::connect(const std::string& name, int seats) {
    NetClient& client = add(name, seats);
    client.net().initNetwork(false);
    return client;
}

// Tests the condition before the first step, then after each round in which every client has run
// one frame, so a condition that already holds costs no frames. The time scale goes back to 1 on
// success and on timeout alike, whatever it was before.
bool OnlineTables::settle(const std::function<bool()>& done, std::chrono::milliseconds cap) {
    for (auto& client : mClients) {
        client->app().clock().setTimeScale(0.0);
    }
    const auto end = std::chrono::steady_clock::now() + cap;
    bool held = done();
    while (!held && std::chrono::steady_clock::now() < end) {
        for (auto& client : mClients) {
            client->app().step();
        }
        held = done();
    }
    for (auto& client : mClients) {
        client->app().clock().setTimeScale(1.0);
    }
    return held;
}

void OnlineTables::runFor(double seconds) {
    // Sixty frames make one virtual second, and adding 0.5 rounds to the nearest frame: 0.1 s is 6
    // frames, 19.9 s is 1194. The frames run without sleeping, so little real time passes for the
    // network; a result that needs a server round trip should be awaited with settle afterwards.
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int frame = 0; frame < frames; ++frame) {
        for (auto& client : mClients) {
            client->app().step();
        }
    }
}

} // namespace velmora::testing
