// The JSON forms of a table snapshot and of a seat's view (TableSnapshot.h). Cards are
// written in the card notation ("Ah:0", "PJ:1"), the phase by its name ("drawing"), and
// each form carries "version" so a later form can be told apart. Reading never throws:
// text that is not JSON, a missing or mistyped field, an unknown card or a snapshot that
// could not be a table (snapshotFault) gives the reason instead.
//
//   {"version":1,"phase":"discarding","turn":2,"shower":0,"firstSeat":1,"winner":0,
//    "seats":[{"id":1,"hand":["Ah:0",...],"declared":false,"left":false,"groups":[],
//              "validShow":false,"points":0}, ...],
//    "stock":[...],"pile":[...],"joker":"7c:1","closing":null,"shoeOrder":[...],"reshuffles":0}
//
//   {"version":1,"seat":2,"hand":[...],"phase":"drawing","turn":2,"shower":0,"winner":0,
//    "seats":[{"id":1,"cards":13,"left":false,"declared":false,"groups":[],"validShow":false,
//              "points":0}, ...],"pile":[...],"joker":"7c:1","stock":78,"closed":false}
#pragma once

#include "table/model/TableSnapshot.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace velmora {

inline constexpr int SNAPSHOT_VERSION = 1;

nlohmann::json snapshotJson(const TableSnapshot& snapshot);
nlohmann::json seatViewJson(const SeatView& view);

Parsed<TableSnapshot> tableSnapshotFromJson(const nlohmann::json& json);
Parsed<SeatView> seatViewFromJson(const nlohmann::json& json);

// The same as compact text.
std::string snapshotText(const TableSnapshot& snapshot);
std::string seatViewText(const SeatView& view);
Parsed<TableSnapshot> tableSnapshotFromText(std::string_view text);
Parsed<SeatView> seatViewFromText(std::string_view text);

} // namespace velmora
