// One move of one seat, as the table applies it: from a person's gesture, the turn timer,
// a computer seat, the local bot or a table message of another client. Every move names
// the seat that makes it and where it came from, so a remote move enters exactly like a
// local one and the events it causes say whether other clients still have to hear of it.
#pragma once

#include "cards/CardId.h"

#include <vector>

namespace velmora {

enum class MoveKind {
    BeginTurn,     // the table gives the seat the turn
    DrawFromStock, // the stock's top card into the hand
    TakeOpenCard,  // the discard pile's top card (`card`) into the hand
    Discard,       // `card` from the hand onto the discard pile
    Show,          // `card` put face down, the rest declared; no card: the whole hand shows
    Group,         // `cards` of the hand made into a group
    Declare,       // the seat's groups (`groups`) declared after a show
    Leave,         // the seat leaves the game: no move of its own after that; a turn it
                   // held passes on with the next BeginTurn
    LayDown,       // after a show, the hand of a seat that left is laid down in `groups`
                   // for the results (by the table, once); its points stay its departure's
};

const char* toString(MoveKind kind);

// Who made the move on this client. Only a Remote move was made on another client (and
// arrived as a table message); every other origin is this client's own.
enum class MoveOrigin {
    LocalPerson, // a gesture or button of the person at this device
    TimeOut,     // the local turn timer ran out and played the turn
    Computer,    // a computer seat played by this client
    LocalBot,    // the headless bot that plays the local seat through its gestures
    Remote,      // a table message of another client
};

const char* toString(MoveOrigin origin);

struct Move {
    MoveKind mKind = MoveKind::BeginTurn;
    int mSeat = 0;
    CardId mCard;
    std::vector<CardId> mCards;
    std::vector<std::vector<CardId>> mGroups;
    MoveOrigin mOrigin = MoveOrigin::LocalPerson;

    // The same move, made by `origin`: Move::discard(seat, card).from(MoveOrigin::Remote).
    Move from(MoveOrigin origin) const {
        Move move = *this;
        move.mOrigin = origin;
        return move;
    }

    static Move beginTurn(int seat) { return {MoveKind::BeginTurn, seat, {}, {}, {}}; }
    static Move drawFromStock(int seat) { return {MoveKind::DrawFromStock, seat, {}, {}, {}}; }
    static Move takeOpenCard(int seat, CardId card) { return {MoveKind::TakeOpenCard, seat, card, {}, {}}; }
    static Move discard(int seat, CardId card) { return {MoveKind::Discard, seat, card, {}, {}}; }
    static Move show(int seat, CardId closingCard = {}) { return {MoveKind::Show, seat, closingCard, {}, {}}; }
    static Move group(int seat, std::vector<CardId> cards) {
        return {MoveKind::Group, seat, {}, std::move(cards), {}};
    }
    static Move declare(int seat, std::vector<std::vector<CardId>> groups) {
        return {MoveKind::Declare, seat, {}, {}, std::move(groups)};
    }
    static Move leave(int seat) { return {MoveKind::Leave, seat, {}, {}, {}}; }
    static Move layDown(int seat, std::vector<std::vector<CardId>> groups) {
        return {MoveKind::LayDown, seat, {}, {}, std::move(groups)};
    }
};

} // namespace velmora
