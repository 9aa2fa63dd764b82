// Every table message of an online table, in one place: its name, its arguments in wire
// order with their types (the fields of its struct, in declaration order), who receives
// it, whose client may send it, and what the receivers do. The codec
// (TableMessageCodec.h) reads the argument lists from these structs, and the sender rules
// (SenderRules.h) read the sender column, so nothing here is written twice.
//
// Argument types on the wire: int (32-bit signed), bool, string, int array, and a player
// identity. A card (WireCard) travels as three ints: face value, suit, deck number. A
// meld list (WireMelds) travels as six int arrays: face values, point values, ranks,
// suits, deck numbers (one entry per card, meld by meld), then the card count of every
// meld. A list of identities takes one argument per player and stands last.
#pragma once

#include "net/WireCards.h"

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace velmora {

enum class Receivers {
    All,          // every client of the room; the sender handles it at once, inside the send
    Others,       // every client but the sender
    MasterClient, // the master client at delivery (the sender itself when it is master)
};

enum class SenderRule {
    MasterClient, // only the current master client
    SeatPlayer,   // whoever plays the named seat now: its person, or the master client
                  // while the seat is computer-played (a computer seat, or a person gone
                  // or paused)
    SeatPerson,   // only the person of the named seat, whoever plays it now
    AnyMember,    // any client of the room
};

struct MessageSpec {
    const char* name;
    Receivers receivers;
    SenderRule sender;
    const char* effect;
};

// ---- Table set-up ----------------------------------------------------------------------

struct OnPlayersFound {
    static constexpr MessageSpec spec{
        "onPlayersFound", Receivers::All, SenderRule::MasterClient,
        "fewer than 2 people: bot-filled table or private-table failure, then disconnect; "
        "otherwise seat the table from the master client's list of the room's players; the "
        "master client then sends the shoe order"};
    // The room's players as the master client sees them when it sends: every client seats
    // from this list, whatever its own view of the room is at that moment.
    std::vector<NetIdentity> players; // one argument per player
    static auto fields(auto& m) { return std::tie(m.players); }
};

struct SetCardIndices {
    static constexpr MessageSpec spec{
        "setCardIndices", Receivers::All, SenderRule::MasterClient,
        "the table orders its shoe by the list and deals (updateCardIndices)"};
    std::vector<int> cardIndices; // a permutation of the shoe positions 0..105
    static auto fields(auto& m) { return std::tie(m.cardIndices); }
};

struct SendPlayerInfo {
    static constexpr MessageSpec spec{
        "sendPlayerInfo", Receivers::Others, SenderRule::SeatPlayer,
        "the seat's name, picture and avatar (updatePlayerInfo, fromNetwork true)"};
    int playerId = 0;
    int picID = 0;
    std::string name;
    std::string avatarUrl;
    static auto fields(auto& m) { return std::tie(m.playerId, m.picID, m.name, m.avatarUrl); }
};

// ---- Turns -----------------------------------------------------------------------------

struct DealACK {
    static constexpr MessageSpec spec{
        "dealACK", Receivers::MasterClient, SenderRule::AnyMember,
        "the master client counts it; when every person's deal is acknowledged the first "
        "turn is given"};
    NetIdentity player; // the sender's own identity, not read
    static auto fields(auto& m) { return std::tie(m.player); }
};

struct SetFirstTurn {
    static constexpr MessageSpec spec{
        "setFirstTurn", Receivers::All, SenderRule::MasterClient,
        "the master client's seat gets the first turn (setPlayerTurn)"};
    int playerID = 0; // the master client's actor number
    static auto fields(auto& m) { return std::tie(m.playerID); }
};

struct SetPlayerTurn {
    static constexpr MessageSpec spec{
        "setPlayerTurn", Receivers::All, SenderRule::MasterClient,
        "draw and discard acknowledgements <- 0; the seat gets the turn (setPlayerTurn)"};
    int playerID = 0;
    static auto fields(auto& m) { return std::tie(m.playerID); }
};

struct OnNewCardTaken {
    static constexpr MessageSpec spec{
        "onNewCardTaken", Receivers::All, SenderRule::SeatPlayer,
        "the drawer's client: nothing (a computer seat's on the master client: only the "
        "acknowledgement); others give the seat the stock's top card (addDeckCard) and "
        "send cardAddedAck"};
    int playerID = 0;
    static auto fields(auto& m) { return std::tie(m.playerID); }
};

struct OnDiscardCardTaken {
    static constexpr MessageSpec spec{
        "onDiscardCardTaken", Receivers::All, SenderRule::SeatPlayer,
        "as onNewCardTaken, with the discard pile's card (addDiscardCardToPlayer)"};
    int playerID = 0;
    static auto fields(auto& m) { return std::tie(m.playerID); }
};

struct CardAddedAck {
    static constexpr MessageSpec spec{
        "cardAddedAck", Receivers::MasterClient, SenderRule::AnyMember,
        "counted; when complete the count restarts and a computer-played drawer's discard "
        "is made (discardAICard)"};
    int playerID = 0; // who drew
    static auto fields(auto& m) { return std::tie(m.playerID); }
};

struct OnCardDroppedByOtherPlayer {
    static constexpr MessageSpec spec{
        "onCardDroppedByOtherPlayer", Receivers::All, SenderRule::SeatPlayer,
        "the discarder's client (and the master client for a computer-played seat) only "
        "acknowledges; others move the card from the seat to the discard pile (dropACard); "
        "all send cardDiscardedAck"};
    int playerId = 0;
    WireCard card;
    static auto fields(auto& m) { return std::tie(m.playerId, m.card); }
};

struct CardDiscardedAck {
    static constexpr MessageSpec spec{
        "cardDiscardedAck", Receivers::MasterClient, SenderRule::AnyMember,
        "counted; when complete the count restarts and the turn passes (setNextTurn)"};
    int playerID = 0; // who discarded
    static auto fields(auto& m) { return std::tie(m.playerID); }
};

// ---- Declarations and results ----------------------------------------------------------

struct DeclarePlayer {
    static constexpr MessageSpec spec{
        "declarePlayer", Receivers::Others, SenderRule::SeatPlayer,
        "the table records the seat's melds and points (onPlayerDeclare); playersDeclared is "
        "the sender's count, the receiver counts its own table's declarations"};
    int playerID = 0;
    WireMelds melds;
    int playersDeclared = 0;
    static auto fields(auto& m) { return std::tie(m.playerID, m.melds, m.playersDeclared); }
};

struct AnnounceResults {
    static constexpr MessageSpec spec{
        "announceResults", Receivers::All, SenderRule::MasterClient,
        "the table shows the results (announceResults); the master client sends it once "
        "every seat has declared or left"};
    static auto fields(auto&) { return std::tie(); }
};

struct SetPlayerMelds {
    static constexpr MessageSpec spec{
        "setPlayerMelds", Receivers::Others, SenderRule::SeatPerson,
        "the melds of a player leaving early are appended to its seat (setPlayerMelds)"};
    int playerID = 0;
    WireMelds melds;
    static auto fields(auto& m) { return std::tie(m.playerID, m.melds); }
};

// ---- Departures and pauses -------------------------------------------------------------

struct ChangePlayerStatus {
    static constexpr MessageSpec spec{
        "changePlayerStatus", Receivers::All, SenderRule::SeatPerson,
        "the seat is computer-played while pause holds (changePlayerState)"};
    int playerId = 0;
    bool pause = false;
    static auto fields(auto& m) { return std::tie(m.playerId, m.pause); }
};

struct PlayerGone {
    static constexpr MessageSpec spec{
        "playerGone", Receivers::All, SenderRule::MasterClient,
        "the seat's person is waited for no more: it let the turn time and its grace pass "
        "(its turn, the deal's or a move's acknowledgement, its declaration), or left a "
        "private table while the master client played its seat. A random table has the "
        "computer play the seat from here; a private table drops it as a departure drops it; "
        "that person's own client, when it still runs, shows \"Left Table\" and leaves"};
    int playerId = 0;
    static auto fields(auto& m) { return std::tie(m.playerId); }
};

// ---- Back to a seat after a dropped connection ---------------------------------------------

struct ResyncTable {
    static constexpr MessageSpec spec{
        "resyncTable", Receivers::Others, SenderRule::MasterClient,
        "only on the client of the named seat, back on a new connection and waiting for it: "
        "the table is rebuilt from the master client's whole table, and the person is shown "
        "what the computer drew and discarded for the seat meanwhile"};
    int playerID = 0;           // the seat that came back
    std::string table;          // the whole table (a table snapshot as JSON text)
    std::vector<int> drawn;     // the cards the computer drew for the seat, by shoe identity
    std::vector<int> discarded; // ... and those it discarded for it
    // Who plays which seat is not part of the table: the seats the computer plays now, of
    // those the ones whose person is away, and the ones whose person is back but not yet
    // handed the seat (the returning seat among them).
    std::vector<int> computerSeats;
    std::vector<int> awaySeats;
    std::vector<int> backSeats;
    // The seat whose rematch request is still waiting for answers on the result screen, or
    // 0: the person back is asked too.
    int rematchFrom = 0;
    static auto fields(auto& m) {
        return std::tie(m.playerID, m.table, m.drawn, m.discarded, m.computerSeats, m.awaySeats, m.backSeats,
                        m.rematchFrom);
    }
};

struct HandBackSeat {
    static constexpr MessageSpec spec{
        "handBackSeat", Receivers::All, SenderRule::MasterClient,
        "the seat is its person's again (back from a dropped connection and resynced, or from "
        "the background): sent at a turn boundary, before the next turn is given, or at once "
        "when the seat's turn is not under way, so every client switches at the same move"};
    int playerID = 0;
    static auto fields(auto& m) { return std::tie(m.playerID); }
};

// ---- Private tables and the next game --------------------------------------------------

struct RematchRequest {
    static constexpr MessageSpec spec{
        "rematchRequest", Receivers::MasterClient, SenderRule::SeatPerson,
        "ignored while a rematch is pending; otherwise noted, and broadcastRematchRequest "
        "goes to all"};
    int playerID = 0; // the requester
    static auto fields(auto& m) { return std::tie(m.playerID); }
};

struct BroadcastRematchRequest {
    static constexpr MessageSpec spec{
        "broadcastRematchRequest", Receivers::All, SenderRule::MasterClient,
        "responses and acceptances <- 1; the table shows the request (showRematchRequest)"};
    int playerID = 0; // the requester
    static auto fields(auto& m) { return std::tie(m.playerID); }
};

struct RematchResponse {
    static constexpr MessageSpec spec{
        "rematchResponse", Receivers::All, SenderRule::SeatPerson,
        "responses and acceptances counted; the master client starts the rematch 2 s "
        "after everyone accepted"};
    int playerID = 0; // the responder
    bool response = false;
    static auto fields(auto& m) { return std::tie(m.playerID, m.response); }
};

struct UpdateAllPlayers {
    static constexpr MessageSpec spec{
        "updateAllPlayers", Receivers::Others, SenderRule::MasterClient,
        "counters reset; the table is cleared and seated again from the master client's list "
        "of the room's players"};
    std::vector<NetIdentity> players; // one argument per player
    static auto fields(auto& m) { return std::tie(m.players); }
};

using TableMessage =
    std::variant<OnPlayersFound, SetCardIndices, SendPlayerInfo, DealACK, SetFirstTurn,
                 SetPlayerTurn, OnNewCardTaken, OnDiscardCardTaken, CardAddedAck,
                 OnCardDroppedByOtherPlayer, CardDiscardedAck, DeclarePlayer, AnnounceResults,
                 SetPlayerMelds, ChangePlayerStatus, RematchRequest, BroadcastRematchRequest,
                 RematchResponse, UpdateAllPlayers, ResyncTable, HandBackSeat, PlayerGone>;

inline constexpr std::size_t TABLE_MESSAGE_COUNT = std::variant_size_v<TableMessage>;

const MessageSpec& specOf(const TableMessage& message);

// The seat a message is about (its first argument, named playerId or playerID), if any.
std::optional<int> seatOf(const TableMessage& message);

} // namespace velmora
