// JSON text may escape half of a UTF-16 surrogate pair on its own ("\ud800"): the
// grammar allows it, but no UTF-8 string can hold it, and the parser refuses the frame.
// Such an escape is read as U+FFFD, the replacement character, as JSON readers commonly
// do, so one odd character in a nick or an argument costs the character, not the request.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::rooms {

// `text` with every unpaired surrogate escape inside a string written as "\ufffd";
// nullopt when it holds none (the usual case: no copy is made).
std::optional<std::string> replaceLoneSurrogates(std::string_view text);

} // namespace velmora::rooms
