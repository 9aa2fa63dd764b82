// The Lua script every cluster operation runs in Redis, one operation per call (its
// name is the first argument). Redis runs a script as one step, so checking a seat and
// taking it cannot be split by another node's claim.
#pragma once

namespace velmora::rooms {

extern const char* const kClusterScript;

} // namespace velmora::rooms
