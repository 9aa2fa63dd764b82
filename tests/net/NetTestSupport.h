// Online tables in one test process: a room server on a free loopback port, headless
// apps each with a NetManager over a recording table, and a stepper that runs every
// app's frames until a condition holds. Network messages are real; the apps' time is
// virtual. While a test waits for the network, the apps' time is held still (time scale
// 0), so no game timer can run out however long the network takes; virtual time only
// passes in runFor. Real time only bounds the waits, as a safety cap.
#pragma once

#include "engine/App.h"
#include "engine/Component.h"
#include "net/NetLobbyListener.h"
#include "net/NetManager.h"
#include "net/NetTable.h"
#include "net/OnlineSeating.h"
#include "rooms/server/RoomServer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::testing {

// The table double, and the lobby listener too: answers what the network layer reads,
// seats itself with the seating helper, and records every operation the network layer
// calls as a line ("setPlayerTurn 3").
class RecordingTable : public engine::Component, public NetTable, public NetLobbyListener {
public:
    GameMode mMode = GameMode::MULTIPLAYER;
    int mTotalPlayers = 2;
    int mStartingLineup = 2;
    std::string mName = "Player";
    std::vector<TableSeat> mSeats;
    std::vector<std::string> mCalls;
    // What refuseMove answers; empty: every move fits.
    std::function<std::optional<std::string>(const TableMessage&)> mMoveCheck;

    bool called(const std::string& line) const;
    int countOf(const std::string& line) const;

    GameMode gameMode() const override { return mMode; }
    int totalPlayers() const override { return mTotalPlayers; }
    int startingLineup() const override { return mStartingLineup; }
    std::string localPlayerName() const override { return mName; }
    std::vector<TableSeat> seats() const override { return mSeats; }
    std::optional<std::string> refuseMove(const TableMessage& message) const override;
    int getNextPlayer(int playerId) const override;
    int currentPlayerTurn() const override { return mCurrentPlayerTurn; }
    bool gameBegun() const override { return mGameBegun; }
    bool resultsAnnounced() const override { return mResultsAnnounced; }
    bool rematchRequested() const override { return false; }
    double turnSeconds() const override { return 30.0; }
    void removePlayer(int playerID, const std::string& reason) override;
    void opponentLeftTable(const NetIdentity& player) override;

    int mCurrentPlayerTurn = -1;
    bool mGameBegun = false;
    bool mResultsAnnounced = false; // a rematch is asked for once the results are out
    // Marks a seat as having drawn in this turn, as the table's own draw does.
    void markDrawn(int playerID);
    // Marks a seat as declared, as the table's model does before a declaration goes out.
    void markDeclared(int playerID);

    void startFakeMultiPlayerGame() override;
    void onPrivateJoinRoomFailed(bool joinee) override;
    void showPrivateRoomCode(const std::string& roomCode) override;
    void closeShareDialog() override;
    bool rematch() const override { return mRematch; }
    bool mRematch = false;
    void updateJoinedPlayers(const std::vector<NetIdentity>& players, long long localActor) override;
    std::vector<int> getShuffledCardIndices() override;
    void updateCardIndices(const std::vector<int>& list) override;
    void updatePlayerInfo(int playerID, const std::string& name, int picID,
                          const std::string& avatarUrl, bool fromNetwork) override;
    void onConnectionFailed(const InfoText& text) override;
    void onDisconnectedFromServer(int players, const InfoText& text) override;
    void setPlayerTurn(int playerID) override;
    void addDeckCard(int playerID) override;
    void addDiscardCardToPlayer(int playerID) override;
    void dropACard(int playerID, const WireCard& card) override;
    void playAiTurn(int playerID) override;
    void discardAICard(int playerID) override;
    void onPlayerDeclare(int playerID, const WireMelds& melds) override;
    void setPlayerMelds(int playerID, const WireMelds& melds) override;
    void declareFakePlayerMelds(double delay) override;
    void announceIfAllDeclared() override { record("announceIfAllDeclared"); }
    void announceResults() override;
    void changePlayerState(int playerId, bool pause) override;
    void rematchRequest(int playerID) override;
    void showRematchRequest(int playerID) override;
    void startRematch() override;
    void allDeclinedRematch() override;
    void updateAllPlayers(const std::vector<NetIdentity>& players, long long localActor) override;
    void showSeatReconnecting(int playerId, bool reconnecting) override {
        record("showSeatReconnecting " + std::to_string(playerId) + (reconnecting ? " on" : " off"));
    }
    void onConnectionInterrupted() override { record("onConnectionInterrupted"); }
    bool tableSettled() const override { return true; }
    std::string tableSnapshotText() const override { return "{}"; }
    AwayPlays playedWhileAway(int) const override { return {}; }
    bool restoreTable(const ResyncTable& message) override {
        record("restoreTable " + std::to_string(message.playerID));
        return true;
    }
    int declarationsMade() const override;
    void handBackSeat(int playerId) override { record("handBackSeat " + std::to_string(playerId)); }

    std::vector<int> mLastShoeOrder;

private:
    void record(std::string line) { mCalls.push_back(std::move(line)); }
    void seat(const std::vector<NetIdentity>& players, long long localActor);
};

// One headless app with the table double and NetManager on one object, pointed at the
// test's room server.
class NetClient {
public:
    NetClient(const std::string& name, std::uint16_t port, int seats);

    engine::App& app() { return mApp; }
    RecordingTable& table() { return *mTable; }
    NetManager& net() { return *mNet; }
    // Log lines written so far (warnings and errors included), in order.
    std::vector<std::string> logLines();
    bool logged(const std::string& part);

    // Seated: the table has its seats.
    bool seated() const { return !mTable->mSeats.empty(); }

private:
    engine::App mApp;
    RecordingTable* mTable = nullptr;
    NetManager* mNet = nullptr;
    std::mutex mLogMutex;
    std::vector<std::string> mLog;
};

// The room server and the clients of a test.
class OnlineTables {
public:
    OnlineTables();
    ~OnlineTables();

    std::uint16_t port() const { return mServer.port(); }
    rooms::RoomServer& server() { return mServer; }
    NetClient& add(const std::string& name, int seats);
    // A client that connects at once (initNetwork).
    NetClient& connect(const std::string& name, int seats);

    // Steps every app's frames with time held still until `done` holds or the real-time
    // cap passes; whether it held.
    bool settle(const std::function<bool()>& done,
                std::chrono::milliseconds cap = std::chrono::seconds(10));
    // Steps every app's frames for that much virtual time.
    void runFor(double seconds);

private:
    rooms::RoomServer mServer;
    std::vector<std::unique_ptr<NetClient>> mClients;
};

} // namespace velmora::testing
