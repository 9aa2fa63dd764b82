// The answer of the table to a move: the events that follow, or a refusal with its reason.
// Nothing throws; a refused move changes nothing.
#pragma once

#include "table/model/TableEvent.h"

#include <cassert>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velmora {

// Why a move was refused: a stable code for programs and tests, a sentence for logs.
namespace refusal {
inline constexpr const char* noSuchSeat = "noSuchSeat";
inline constexpr const char* seatLeft = "seatLeft";
inline constexpr const char* notYourTurn = "notYourTurn";
inline constexpr const char* turnNotOver = "turnNotOver";   // the turn holder has not discarded
inline constexpr const char* notNextSeat = "notNextSeat";   // the turn goes to another seat
inline constexpr const char* stillDealing = "stillDealing";
inline constexpr const char* alreadyDrawn = "alreadyDrawn";
inline constexpr const char* notDrawnYet = "notDrawnYet";
inline constexpr const char* turnOver = "turnOver";
inline constexpr const char* showMade = "showMade";
inline constexpr const char* gameOver = "gameOver";
inline constexpr const char* stockEmpty = "stockEmpty";
inline constexpr const char* notPileTop = "notPileTop";
inline constexpr const char* notInHand = "notInHand";
inline constexpr const char* groupTooSmall = "groupTooSmall";
inline constexpr const char* noShowYet = "noShowYet";
inline constexpr const char* alreadyDeclared = "alreadyDeclared";
inline constexpr const char* stillInGame = "stillInGame";       // a seat that has not left declares
inline constexpr const char* alreadyLaidDown = "alreadyLaidDown";
inline constexpr const char* playedByMaster = "playedByMaster"; // online, app in the background
} // namespace refusal

struct Refusal {
    std::string mCode;
    std::string mReason;
};

using TableEvents = std::vector<TableEvent>;

class MoveResult {
public:
    MoveResult(TableEvents events) : mContent(std::move(events)) {}
    MoveResult(Refusal refusal) : mContent(std::move(refusal)) {}

    bool ok() const { return std::holds_alternative<TableEvents>(mContent); }
    explicit operator bool() const { return ok(); }

    const TableEvents& events() const {
        assert(ok());
        return std::get<TableEvents>(mContent);
    }
    const Refusal& refusal() const {
        assert(!ok());
        return std::get<Refusal>(mContent);
    }

private:
    std::variant<TableEvents, Refusal> mContent;
};

} // namespace velmora
