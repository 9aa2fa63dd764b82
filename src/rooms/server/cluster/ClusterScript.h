// The Lua script every cluster operation runs in Redis, one operation per call (its
// name is the first argument). Redis runs a script as one step, so checking a seat and
// taking it cannot be split by another node's claim.
#pragma once

#include <string>

namespace velmora::rooms {

extern const char* const kClusterScript;

// The script's SHA-1 in hex, as EVALSHA names it: Redis then need not be sent the
// script's text (and hash it) with every command.
const std::string& clusterScriptSha();

} // namespace velmora::rooms
