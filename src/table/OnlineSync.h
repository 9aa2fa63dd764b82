// The table's online side, both ways. Out: this client's own draws and discards (the
// local person's, the time-out's, the bot's, and on the master client the computer
// seats') become table messages once the operation that made them settles the session;
// moves that arrived from another client are not sent back, and nothing is sent when the
// table is not online. In: the network layer's NetTable, "moves in, seats out". What it
// reads about the game (the turn, the next seat, who drew, declared or left, whether
// every accepted move has gone out) is the table model's; a seat's person (actor,
// computer-played, paused, handed back) is the table's seat list. Each move another
// client made is applied inside the session's remote scope through the table operation
// that submits it and plays it, so it is stamped MoveOrigin::Remote and never told again.
#pragma once

#include "engine/Signal.h"
#include "net/NetTable.h"

#include <functional>

namespace velmora {

class GameManager;
class NetManager;
class TableSession;
struct TableEvent;

class OnlineSync : public NetTable {
public:
    // network: the table's network component while it sits at an online table, else null.
    OnlineSync(GameManager& table, TableSession& session, std::function<NetManager*()> network);

    // ---- What the network layer reads ----------------------------------------------------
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
    int declarationsMade() const override;
    bool tableSettled() const override;
    std::string tableSnapshotText() const override;
    AwayPlays playedWhileAway(int playerId) const override;

    // ---- Moves and news of the running game ----------------------------------------------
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
    bool restoreTable(const ResyncTable& message) override;
    void handBackSeat(int playerId) override;

    // Whether a settled event of this client's becomes a table message here. Others
    // (turns, shows, declarations, departures) travel by their own messages when they are
    // made, so only these can still be on their way to the other clients.
    static bool sends(const TableEvent& event);
    // Every move this table accepted has gone out: none of the session's unsettled events
    // is one this sync still has to send.
    static bool allSent(const TableSession& session);

private:
    void onSettled(const TableEvent& event);
    // Runs a move another client made through the table operation that plays it.
    template <typename Operation>
    void applyRemote(Operation&& operation);

    GameManager& mTable;
    TableSession& mSession;
    std::function<NetManager*()> mNetwork;
    engine::Subscription mSubscription;
};

} // namespace velmora
