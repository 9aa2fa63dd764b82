// The table's online-play component: it connects to the room service with the game
// version, finds or creates a random room for the seats wanted, waits up to 20 s (on
// the master client, in the app's time) for the table to fill, and then has every client
// seat the table and deal the master client's shoe order. Afterwards every table message
// passes through here both ways: the table calls a send operation for every local move,
// and every message that arrives is decoded, checked against its sender and the table,
// and handed to the table (NetTable; the room's own news to NetLobbyListener). The master client's turn authority (deal, draw
// and discard acknowledgements, passing the turn, computer seats) lives here too; how
// many seats declared is the table's to say (NetTable::declarationsMade).
//
// Its implementation is split by concern:
//   NetManager.cpp           life cycle, connection, matchmaking and its wait, failures
//   NetManagerReceive.cpp    incoming calls: decode, check, dispatch, the handlers
//   NetManagerSend.cpp       the send operations the table calls, the computer seats
//   NetManagerDepartures.cpp a player leaving the room
//   NetManagerStalls.cpp     a seat that stalls the table: the turn time for every seat
//   NetManagerPrivate.cpp    private tables: rooms by code
//
// Sending: the room client hands every call to its writer at once, so nothing waits for
// a send interval; outgoing calls leave within the frame that made them, also in the
// frames of a pause or a resume. While the app is in the background the notifications
// that arrive are held and dispatched, in order, when it comes back, as a suspended
// device would; the room client keeps checking the background timeout meanwhile.
#pragma once

#include "engine/Component.h"
#include "engine/PointerHandlers.h"
#include "net/AckCount.h"
#include "net/NetLobbyListener.h"
#include "net/NetTable.h"
#include "net/RefusalLogLimit.h"
#include "net/TableMessages.h"
#include "rooms/client/RoomClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// Where an app's room connections come from, kept in the app's context: empty, the
// platform's own. A harness that stages network trouble brings its own here before the
// table starts; each NetManager makes its factory when it wakes.
struct RoomTransportSource {
    std::function<std::unique_ptr<rooms::TransportFactory>()> mMake;
};

class NetManager : public engine::Component, public engine::AppEventHandler {
public:
    static constexpr int MIN_PLAYERS = 2;
    static constexpr int TIME_OUT = 20;
    static constexpr int MAX_PLAYERS = 4;

    NetManager();
    ~NetManager() override;

    // The app's one live component (class-wide in the app's context); null when none. A
    // component made while another is registered destroys its own object.
    static NetManager* instance(engine::App& app);

    int mExpectedPlayerCount = 0;
    int mNumOfActivePlayers = 0;
    int mTimer = 0;
    bool mIsTimeout = false;
    bool mIsNewGame = false;
    bool mErrorShown = false;
    std::string mReasonToDisconnect;
    std::string mRoomCode;
    // Acknowledgements counted by the master client, one per client (AckCount.h).
    AckCount mDealAck;
    AckCount mCardAddedAck;
    AckCount mCardDiscarded;
    int mNoOfResponsesReceived = 0;
    int mNoOfRematchAccepted = 0;
    // The people who answered the pending rematch request, the requester first: an answer
    // counts only while a request is pending, once per person.
    AckCount mRematchAnswers;
    bool mRematchPending = false;
    int mRematchRequester = 0; // the seat of the pending request
    // The table, and who hears about the room (connection, seating, rematch); each found on
    // the own object at start unless set before.
    NetTable* mGameComp = nullptr;
    NetLobbyListener* mLobby = nullptr;

    // ---- Connection and matchmaking (NetManager.cpp) ---------------------------------------
    void initNetwork(bool isTesting);
    void initiateConnection();
    void connectToRandomRoom();
    void connectToOrCreateRoom();
    void startWaitTimer();
    void disconnect(const std::string& reason, bool isNewGame);
    void leaveRoom();
    void setBackgroundTimeout(double seconds);
    // At the end of a game: open and listed again, so people may join between games.
    void openRoom();
    // Writes the player property "reason" for the local player (sent to the room).
    void setLeavingReason(const std::string& reason);
    // Makes the first person of the table who is neither master client nor computer-
    // played the master client, when the local client is master client and there is one.
    void handMasterToAnotherPerson();

    // ---- Private tables (NetManagerPrivate.cpp) ----------------------------------------------
    // A new table under a fresh code (shown by the lobby step); a code that names a room
    // already draws another.
    void createPrivateRoom();
    void joinPrivateRoom(const std::string& roomCode);
    void createOrJoinPrivateRoom(const std::string& roomCode);

    bool isConnected() const { return mClient && mClient->isConnected(); }
    bool isMasterClient() const { return mClient && mClient->isMaster(); }
    long long localActor() const { return mClient ? mClient->localActor() : 0; }
    int roomPlayerCount() const;
    std::vector<NetIdentity> roomPlayers() const;
    // The room client itself, for the wiring and for tests that speak as a peer would.
    rooms::RoomClient& roomClient() { return *mClient; }

    // ---- Send operations the table calls (NetManagerSend.cpp) ------------------------------
    void setPlayerInfo(int playerId, int picID, const std::string& name,
                       const std::string& avatarUrl);
    void onDealComplete();
    void setTurn();
    void processTurn(int playerId);
    void setNextTurn(int playerId) { processTurn(playerId); }
    void onDeckCardTaken(int playerID);
    void discardCardTaken(int playerID);
    void onCardDrop(int playerId, const WireCard& card);
    void declareShow(int playerID, const WireMelds& melds);
    void announceAllDeclarations();
    void kickPlayerOutOfRoom(int playerID, const WireMelds& melds, const std::string& reason);
    void setPlayerAsAi(int playerId, bool pause);
    void getCurrentStateOfGame(int playerId);
    void sendRematchRequest(int playerID);
    void broadcastRematchRequest(int playerID);
    void sendRematchResponse(bool response, int playerID);
    // The next game in the same room: the master client seats the room again, tells the
    // others and sends a new shoe order.
    void updateJoinedPlayers();

    // A player left the room (NetManagerDepartures.cpp): the seat is dropped, handed to
    // the computer or the rematch is settled, by the reason the player gave.
    void handlePlayerLeftinMultiplayerMode(const TableSeat& seat);
    void startRematchNow();
    // The master client starts the rematch 2 s after everyone accepted.
    void startRematchSoon();

    // A seat removed from the game while its person stays in the room (a wrong show that
    // did not leave): no declaration was made, its person's acknowledgements are waited for
    // no more, and the master client passes the turn on.
    void onSeatRemovedInPlace(int seatId);

    // Acknowledgements a draw or discard needs: the people still in the room less those
    // in the background and those who stalled the table.
    int getAckReqdCount() const;
    // On the master client: every person at the table who can answer acknowledged the deal
    // (one in the background, or who stalled the table, acknowledges nothing meanwhile).
    bool dealAcknowledged() const;

    void onApplicationPause(bool paused) override;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    // NetManager.cpp
    void findTable(); // the NetTable and NetLobbyListener on the own object, unless set
    void onRoomEvent(const rooms::RoomEvent& event);
    void handleServiceEvent(const rooms::RoomEvent& event);
    // The events held while the app was in the background, in arrival order.
    void handleHeldEvents();
    // handleServiceEvent, with an exception caught and logged.
    void handleGuarded(const rooms::RoomEvent& event);
    void onConnected();
    void onJoinedRoom();
    void onPlayerEnteredRoom();
    void onDisconnected(const rooms::RoomEvent& event);
    void closeAndHideRoom();
    void setRoomOpenAndListed(bool openAndListed);

    // NetManagerReceive.cpp
    void receive(const rooms::RoomEvent& call);
    void apply(const TableMessage& message, long long from);
    void handle(const OnPlayersFound&, long long from);
    void handle(const SetCardIndices& message, long long from);
    void handle(const SendPlayerInfo& message, long long from);
    void handle(const DealACK& message, long long from);
    void handle(const SetFirstTurn& message, long long from);
    void handle(const SetPlayerTurn& message, long long from);
    void handle(const OnNewCardTaken& message, long long from);
    void handle(const OnDiscardCardTaken& message, long long from);
    void handle(const CardAddedAck& message, long long from);
    void handle(const OnCardDroppedByOtherPlayer& message, long long from);
    void handle(const CardDiscardedAck& message, long long from);
    void handle(const DeclarePlayer& message, long long from);
    void handle(const AnnounceResults& message, long long from);
    void handle(const SetPlayerMelds& message, long long from);
    void handle(const ChangePlayerStatus& message, long long from);
    void handle(const RematchRequest& message, long long from);
    void handle(const BroadcastRematchRequest& message, long long from);
    void handle(const RematchResponse& message, long long from);
    void handle(const UpdateAllPlayers& message, long long from);
    void handle(const PlayerGone& message, long long from);
    void handle(const ResyncTable& message, long long from);
    void handle(const HandBackSeat& message, long long from);
    void applyDraw(int playerID, long long from, bool fromStock);
    // Whether this client may be seated from the master client's list (OnlineSeating.h);
    // a refused list is logged. A random table seated without this client (it came in as
    // the master client seated it) is left for another.
    bool acceptsSeatingList(const std::vector<NetIdentity>& players, long long from);
    // People of the master client's list who left before this client was seated from it:
    // the master client sees them leave after the seating, so this client handles their
    // departures again now, as it does.
    void replayDeparturesOf(const std::vector<NetIdentity>& players);
    // A turn was given: the counts restart, and the turn's computer steps may run again.
    void beginTurn();
    bool isComputerPlayed(int playerID) const;
    // The table holds a declaration of this game: no more turns are given.
    bool declarationsUnderWay() const;

    // NetManagerSend.cpp
    void send(const TableMessage& message);
    // The master client's computer steps for the seat holding the turn: its draw and its
    // discard each start at most once per turn, however many events ask for them.
    void playComputerSeat(int playerID);
    void startComputerTurn(int playerID);
    void makeComputerDiscard(int playerID);

    // NetManagerPrivate.cpp
    void enterPrivateRoom(bool showCode);
    void onPrivateRoomCreateFailed();

    // NetManagerStalls.cpp: the turn time and a grace for every seat (the master client),
    // and the master client's moves for a seat past it taken (the others).
    double stallSeconds() const;
    void watchTurn();         // a turn was given
    void watchDeal();         // a shoe order was dealt
    void watchDeclarations(); // a declaration was made or received
    void stopWatching();      // the table is seated again
    bool isStalled(long long actor) const;
    bool isAway(long long actor) const; // said its app went to the background, not back yet
    void treatAsGone(const TableSeat& seat);
    // The acknowledgements the seat's last move waits for are complete (fewer are needed
    // now): the turn passes, or the computer seat's discard follows its draw.
    void moveOnIfAcknowledged(int seatId);
    void onStalledDeal();
    void onStalledTurn();
    void onStalledDeclarations();

    // NetManagerRejoin.cpp: a person whose connection dropped keeps the seat for the room's
    // window while the computer plays it; back in time, the master client sends them the
    // whole table and hands the seat back at the next turn boundary.
    void onPlayerDropped(const rooms::RoomEvent& event);
    void onPlayerReturned(const rooms::RoomEvent& event);
    // The window of a dropped person ended (a departure follows): the count of people fell
    // at the drop already. True when the actor was dropped.
    bool forgetDropped(long long actor);
    bool isDropped(long long actor) const;
    // Away since a drop, or back and not yet handed the seat: not among the people counted.
    bool countedOutSinceDrop(long long actor) const;
    // This client's own connection: lost and getting back, then back in its place.
    void onReconnecting();
    void onBack(const rooms::RoomEvent& event);
    // The master client: the whole table to each person back, once every move of its own
    // has gone out; then the events held meanwhile.
    void sendDueResyncs();
    // The master client, before it gives a turn: people back and resynced get their seats.
    void handBackReturnedSeats();
    // The master client gives a seat back to its person back from the background at once
    // when the seat's turn is not under way (otherwise handBackReturnedSeats does, at the
    // turn boundary).
    void handBackIfTurnNotUnderWay(int playerId);
    void clearRejoins(); // the table is seated again
    // The rematch everyone accepted waits while a person of the table is away (or back and
    // still owed the table): they are seated in it when back, or left when the window ends.
    void startRematchWithEveryoneBack();
    // Back on the result screen with a rematch request pending: asked now, or, when this
    // client answered before its connection dropped, its answer sent again (the master
    // client counts one answer per person).
    void answerPendingRematch(int requester);
    // The master client's role came to this client: the people back who may still be owed
    // the table get it from here.
    void owePeopleBackTheTable();
    // Back in the room and waiting for the table: a member on a live connection who can
    // send it is there.
    bool someoneCanResync() const;
    // Every frame: a client waiting for a table nobody is left to send leaves it.
    void watchForResync();
    // The game this client was away from cannot be had back: it leaves, as after a
    // connection lost for good (today's dialog).
    void leaveLostTable();

    // NetManagerDepartures.cpp
    void onPlayerLeftRoom(const rooms::RoomEvent& event);
    // A player left before the table was seated (nobody is counted at it yet).
    void onPlayerLeftWaitingRoom(long long actor);
    void onSeatLeftToComputer(const TableSeat* seat, long long actor);
    void restartAfterDeparture(int seatId);
    // The master client of a private table after a friend's seat was dropped: the turn the
    // seat held passes on, or whatever the departure left waiting (the first turn, the
    // passing of the last turn) goes on.
    void restartPrivateTurnAfterDeparture(int seatId);
    bool turnAwaitsOnlyThePassing() const;
    // In a random room whose table has not been seated for this client yet.
    bool waitingForPlayers() const;
    void onMasterClientChanged(long long actor);
    void takeOverAsMaster();
    // Before the first turn: this client's deal acknowledgement went to the master client
    // before the role moved on, so it goes again to the one named now.
    void acknowledgeDealAgain(long long master);
    // On the master client, once the deal is acknowledged by everyone who can answer.
    void giveFirstTurnIfDealt();

    std::unique_ptr<rooms::RoomClient> mClient;
    std::vector<rooms::RoomEvent> mHeldEvents; // arrived while in the background
    bool mPaused = false;
    bool mSending = false;  // a send is running: its local copy is handled at once
    bool mTurnGiven = false; // a turn has been given in this game
    long long mDealAckedTo = 0; // the master client this game's deal acknowledgement went to
    // The person this client handed the master client's role to, until the service says
    // who holds it: what reached this client meanwhile (held while the app was away) is no
    // longer its to act on.
    long long mRoleHandedTo = 0;
    bool mSeated = false;    // the table is seated from this room's players
    bool mComputerDrawStarted = false;
    bool mComputerDiscardStarted = false;
    int mCreateAttempts = 0; // private rooms created under a new code in a row
    int mSeatLeftByMaster = 0; // the departed master client's seat, until a new one is named
    int mLastRoomPlayers = 0;
    std::vector<rooms::RoomEvent> mDepartures; // players who left the room since joining it
    RefusalLogLimit mRefusalLog; // "ignored" lines per sender
    std::optional<double> mDeclaringSince; // when this client saw the first declaration
    // People still in the room whose seats the computer plays since they stalled the table.
    std::vector<long long> mStalledActors;
    // People still in the room whose apps went to the background and have not said they are back.
    std::vector<long long> mAwayActors;
    // Rejoins (NetManagerRejoin.cpp): people whose seats wait for them; people back whose
    // whole table is still to be sent (master client); people back, not yet handed their seat.
    std::vector<long long> mDroppedActors;
    std::vector<long long> mResyncsDue;
    std::vector<long long> mReturnedActors;
    // Back on a new connection, this client waits for the master client's table; the table
    // messages that come first are kept (the master client's own are in its table).
    bool mAwaitingResync = false;
    std::vector<rooms::RoomEvent> mBeforeResync;
};

} // namespace velmora
