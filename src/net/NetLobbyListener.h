// What the network layer tells the table about the room rather than the game: the
// connection failing, matchmaking and private rooms, seating the table from the room's
// people, and the rematch. Moves and seats of a running game go through NetTable instead.
// Called on the main thread, during the frame in which the room event is handled.
#pragma once

#include "net/OnlineDialogTexts.h"
#include "net/SenderRules.h"

#include <string>
#include <vector>

namespace velmora {

class NetLobbyListener {
public:
    virtual ~NetLobbyListener() = default;

    // ---- Connection ---------------------------------------------------------------------
    // The table's failure steps (hide progress, stop timers, store chips) and the dialog.
    virtual void onConnectionFailed(const InfoText& text) = 0;
    virtual void onDisconnectedFromServer(int players, const InfoText& text) = 0;

    // ---- Matchmaking, private rooms and seating ---------------------------------------------
    // Too few people came: a bot-filled table on this device.
    virtual void startFakeMultiPlayerGame() = 0;
    virtual void onPrivateJoinRoomFailed(bool joinee) = 0;
    // A private table: the creator's code shown for sharing, and hidden once the table is
    // full; mRematch (the next game re-enters the same room by its code).
    virtual void showPrivateRoomCode(const std::string& roomCode) = 0;
    virtual void closeShareDialog() = 0;
    virtual bool rematch() const = 0;
    // players: the room's people in the service's order; the local one has localActor.
    virtual void updateJoinedPlayers(const std::vector<NetIdentity>& players,
                                     long long localActor) = 0;

    // ---- Rematch and the next game in the same room ---------------------------------------
    virtual bool rematchRequested() const = 0; // mRematchRequested
    // On the master client: a request to handle (one at a time).
    virtual void rematchRequest(int playerID) = 0;
    virtual void showRematchRequest(int playerID) = 0;
    virtual void startRematch() = 0;
    virtual void allDeclinedRematch() = 0;
    // The master client seated the room again for the next game.
    virtual void updateAllPlayers(const std::vector<NetIdentity>& players,
                                  long long localActor) = 0;
};

} // namespace velmora
