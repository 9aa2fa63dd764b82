// The running game as the network layer needs it, "moves in, seats out": what NetManager
// reads about the table's seats, turn and results, and the table operations every
// incoming move, declaration, departure or resync ends in. The room's own news (the
// connection, matchmaking, seating, the rematch) goes to NetLobbyListener. The table
// implements both (a move from another client takes the same door as a local one);
// tests implement them with a recording double. Everything is called on the main thread, during the frame in
// which the message is dispatched; a message sent to all reaches its own sender at once,
// inside the send.
//
// Ids are seat ids (mID): a person's actor number, or the id the seating gave a computer
// seat (OnlineSeating.h).
#pragma once

#include "net/SenderRules.h"
#include "net/TableMessages.h"
#include "net/WireCards.h"
#include "core/GameMode.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// What the computer drew and discarded for a seat while its person was away, in order.
struct AwayPlays {
    std::vector<int> drawn;     // shoe identities (CardId::mIndex)
    std::vector<int> discarded;
};

class NetTable {
public:
    virtual ~NetTable() = default;

    // ---- What the network layer reads --------------------------------------------------
    virtual GameMode gameMode() const = 0;  // mGameMode
    virtual int totalPlayers() const = 0;   // mTotalPlayers
    virtual int startingLineup() const = 0; // mStartingLineup
    // The name of the first seat, sent as the local client's nick name.
    virtual std::string localPlayerName() const = 0;
    // The seats of the current game; empty before the table is seated.
    virtual std::vector<TableSeat> seats() const = 0;
    // Why a move that passed the sender rules does not fit the table as it stands (the
    // card is not in that seat's hand, the seat does not hold the turn, the phase does
    // not allow it), or nothing when it fits. The table model's own refusal goes here.
    virtual std::optional<std::string> refuseMove(const TableMessage& message) const = 0;
    // The next seat in turn order after that id, skipping dropped seats; 0 for none.
    virtual int getNextPlayer(int playerId) const = 0;
    virtual int currentPlayerTurn() const = 0; // mCurrentPlayerTurn
    virtual bool gameBegun() const = 0;        // mGameBegun
    // The current game's results are announced (or showing): it is over on this table.
    virtual bool resultsAnnounced() const = 0;
    // The turn time every seat has (GameContext::mTimerWaitTime), in seconds.
    virtual double turnSeconds() const = 0;

    // ---- The deal and the seats' profiles ------------------------------------------------
    virtual std::vector<int> getShuffledCardIndices() = 0;
    virtual void updateCardIndices(const std::vector<int>& list) = 0;
    virtual void updatePlayerInfo(int playerID, const std::string& name, int picID,
                                  const std::string& avatarUrl, bool fromNetwork) = 0;

    // ---- Turns -------------------------------------------------------------------------
    virtual void setPlayerTurn(int playerID) = 0;
    virtual void addDeckCard(int playerID) = 0;
    virtual void addDiscardCardToPlayer(int playerID) = 0;
    virtual void dropACard(int playerID, const WireCard& card) = 0;
    // Computer turns, started by the master client only.
    virtual void playAiTurn(int playerID) = 0;
    virtual void discardAICard(int playerID) = 0;

    // ---- Declarations and results --------------------------------------------------------
    virtual void onPlayerDeclare(int playerID, const WireMelds& melds) = 0;
    virtual void setPlayerMelds(int playerID, const WireMelds& melds) = 0;
    virtual void declareFakePlayerMelds(double delay) = 0;
    virtual void announceResults() = 0;
    // On the master client: the results go out once every seat has declared or left.
    virtual void announceIfAllDeclared() = 0;

    // ---- Pauses and departures --------------------------------------------------------------
    // The seat is computer-played while pause holds (mIsAI).
    virtual void changePlayerState(int playerId, bool pause) = 0;
    // A seat whose player left early (a wrong show, or a private table): departed and
    // dropped with its points.
    virtual void removePlayer(int playerID, const std::string& reason) = 0;
    // The table's side of a departure: the dialog when nothing is seated, the computer
    // takes the seat at a random table, a private table drops it.
    virtual void opponentLeftTable(const NetIdentity& player) = 0;

    // ---- Back to a seat after a dropped connection ------------------------------------------
    // The seat's person lost the connection and the room keeps the seat (the computer plays
    // it meanwhile), or it is theirs again or gone for good: the "reconnecting" mark.
    virtual void showSeatReconnecting(int playerId, bool reconnecting) = 0;
    // This client lost its connection and is getting back: its own seat is the master
    // client's computer's until the seat is handed back.
    virtual void onConnectionInterrupted() = 0;
    // Every move the table accepted has gone out to the other clients.
    virtual bool tableSettled() const = 0;
    // The whole table as its snapshot's JSON text, for the person who came back.
    virtual std::string tableSnapshotText() const = 0;
    virtual AwayPlays playedWhileAway(int playerId) const = 0;
    // The table rebuilt from the master client's (already checked by refuseMove), model and
    // view, and the person told what was played for them.
    // False when the table is of another game than this one (the game ended and the room
    // was seated again while this client was away): nothing changed.
    virtual bool restoreTable(const ResyncTable& message) = 0;
    // Seats whose declaration this table has taken in the current game (the table model's
    // count: a hand laid down for a seat that left is not one).
    virtual int declarationsMade() const = 0;
    // The seat is its person's again.
    virtual void handBackSeat(int playerId) = 0;
};

} // namespace velmora
