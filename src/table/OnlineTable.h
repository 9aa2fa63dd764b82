// The table as the network layer sees it: what NetManager reads from GameManager, the
// table operations every incoming table message ends in, and the room's news (lobby,
// seating, rematch). It only forwards; the online operations themselves are GameManager's
// (GameManagerOnline.cpp). Moves other clients made are applied inside the table
// session's RemoteScope, so they take the same door as local moves, stamped
// MoveOrigin::Remote, without being reported back.
#pragma once

#include "net/NetLobbyListener.h"
#include "net/NetTable.h"

namespace velmora {

class GameManager;

class OnlineTable : public NetTable, public NetLobbyListener {
public:
    explicit OnlineTable(GameManager& table) : mTable(table) {}

    GameMode gameMode() const override;
    int totalPlayers() const override;
    int startingLineup() const override;
    std::string localPlayerName() const override;
    std::vector<TableSeat> seats() const override;
    std::optional<std::string> refuseMove(const TableMessage& message) const override;
    int getNextPlayer(int playerId) const override;
    int currentPlayerTurn() const override;
    bool gameBegun() const override;
    bool resultsAnnounced() const override;
    double turnSeconds() const override;

    std::vector<int> getShuffledCardIndices() override;
    void updateCardIndices(const std::vector<int>& list) override;
    void updatePlayerInfo(int playerID, const std::string& name, int picID,
                          const std::string& avatarUrl, bool fromNetwork) override;

    void setPlayerTurn(int playerID) override;
    void addDeckCard(int playerID) override;
    void addDiscardCardToPlayer(int playerID) override;
    void dropACard(int playerID, const WireCard& card) override;
    void playAiTurn(int playerID) override;
    void discardAICard(int playerID) override;

    void onPlayerDeclare(int playerID, const WireMelds& melds) override;
    void setPlayerMelds(int playerID, const WireMelds& melds) override;
    void declareFakePlayerMelds(double delay) override;
    void announceIfAllDeclared() override;
    void announceResults() override;

    void changePlayerState(int playerId, bool pause) override;
    void removePlayer(int playerID, const std::string& reason) override;
    void opponentLeftTable(const NetIdentity& player) override;

    void showSeatReconnecting(int playerId, bool reconnecting) override;
    void onConnectionInterrupted() override;
    bool tableSettled() const override;
    std::string tableSnapshotText() const override;
    AwayPlays playedWhileAway(int playerId) const override;
    bool restoreTable(const ResyncTable& message) override;
    int declarationsMade() const override;
    void handBackSeat(int playerId) override;

    // NetLobbyListener
    void onConnectionFailed(const InfoText& text) override;
    void onDisconnectedFromServer(int players, const InfoText& text) override;
    void startFakeMultiPlayerGame() override;
    void onPrivateJoinRoomFailed(bool joinee) override;
    void showPrivateRoomCode(const std::string& roomCode) override;
    void closeShareDialog() override;
    bool rematch() const override;
    void updateJoinedPlayers(const std::vector<NetIdentity>& players, long long localActor) override;
    bool rematchRequested() const override;
    void rematchRequest(int playerID) override;
    void showRematchRequest(int playerID) override;
    void startRematch() override;
    void allDeclinedRematch() override;
    void updateAllPlayers(const std::vector<NetIdentity>& players, long long localActor) override;

private:
    // Runs a move another client made through the table's own operation.
    template <typename Operation>
    void applyRemote(Operation&& operation);

    GameManager& mTable;
};

} // namespace velmora
