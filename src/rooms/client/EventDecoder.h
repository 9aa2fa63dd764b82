// Turns one server frame into a RoomEvent. Frames the client does not understand are
// reported as an Error event with code "badServerFrame", never thrown.
#pragma once

#include "rooms/client/RoomEvent.h"

#include <string_view>

namespace velmora::rooms {

RoomEvent decodeServerFrame(std::string_view text);

} // namespace velmora::rooms
