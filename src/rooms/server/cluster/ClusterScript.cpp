/*
 * Keeps the cluster's shared room state through one Lua text and computes the digest that names
 * it. A call first looks for a stored answer under its operation id, then branches on the
 * operation name. Claims count members plus unexpired tickets, and a change to a room's seats or
 * flags is followed by reindex, which lists or unlists the room for matchmaking. A node silent for
 * the ttl loses its rooms, but only on the beat of a node whose own last beat was in time. An
 * epoch that no longer matches makes heartbeat answer "reassert" and assert answer "fenced".
 */
#include "rooms/server/cluster/ClusterScript.h"

#include <fmt/format.h>
#include <openssl/sha.h>

#include <array>
#include <cstring>

namespace velmora::rooms {

// Keys:
//   vr:nodes              sorted set: every registered node -> its last beat (ms)
//   vr:node:ID            hash: epoch url of a registered node
//   vr:epoch              counter: each registration of a node takes the next epoch
//   vr:noderooms:ID       the room keys a node owns
//   vr:room:SPACE:NAME    hash: name node epoch url members max open visible serial space
//                         combo comboInfo lv:*
//   vr:room:...:tickets   sorted set: ticket -> expiry (ms) of seats held for a redirect
//   vr:holds              sorted set: "ROOMKEY\nTICKET" -> expiry (ms), every hold
//   vr:holder:HOLDER      "ROOMKEY\nTICKET", the one hold of one connection
//   vr:open:SPACE:HASH    sorted set: name -> serial (age) of the rooms with a free seat
//                         that are open and visible, one set per size and lobby values
//   vr:combos:SPACE       hash: each such set -> its size and lobby values (JSON)
//   vr:done:OPID          the answer to an operation already run, so a retry of it
//                         (after a dropped connection) does not run it twice
//
// Every call is: OPID OP ARGS...; OPID may be "" for operations safe to repeat.
const char* const kClusterScript = R"lua(
local opid, op = ARGV[1], ARGV[2]

if opid ~= '' then
  local done = redis.call('GET', 'vr:done:' .. opid)
  if done then return cjson.decode(done) end
end

local function nowMs()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end

local function registered(node)
  return node and redis.call('ZSCORE', 'vr:nodes', node) ~= false
end

local function roomKey(space, name)
  return 'vr:room:' .. space .. ':' .. name
end

local function seatsTaken(key)
  redis.call('ZREMRANGEBYSCORE', key .. ':tickets', '-inf', nowMs())
  return tonumber(redis.call('HGET', key, 'members') or '0') + redis.call('ZCARD', key .. ':tickets')
end

local function unlist(space, combo, name)
  if not combo then return end
  redis.call('ZREM', combo, name)
  if redis.call('ZCARD', combo) == 0 then redis.call('HDEL', 'vr:combos:' .. space, combo) end
end

-- Listed for matchmaking exactly while open, visible and with a seat free.
local function reindex(key)
  local f = redis.call('HMGET', key, 'space', 'name', 'open', 'visible', 'max', 'combo',
                       'comboInfo', 'serial')
  if not f[1] then return end
  if f[3] == '1' and f[4] == '1' and seatsTaken(key) < tonumber(f[5]) then
    redis.call('ZADD', f[6], tonumber(f[8]), f[2])
    redis.call('HSET', 'vr:combos:' .. f[1], f[6], f[7])
  else
    unlist(f[1], f[6], f[2])
  end
end

local function drop(key)
  local f = redis.call('HMGET', key, 'space', 'name', 'node', 'combo')
  if f[1] then unlist(f[1], f[4], f[2]) end
  if f[3] then redis.call('SREM', 'vr:noderooms:' .. f[3], key) end
  redis.call('DEL', key, key .. ':tickets')
end

-- The lobby values from ARGV[first] on (KEY VALUE pairs), stored as lv:KEY fields, and
-- the matchmaking set this size and these values belong to.
local function setListing(key, space, name, max, first, last)
  for _, field in ipairs(redis.call('HKEYS', key)) do
    if string.sub(field, 1, 3) == 'lv:' then redis.call('HDEL', key, field) end
  end
  local keys, values = {}, {}
  for i = first, last, 2 do
    redis.call('HSET', key, 'lv:' .. ARGV[i], ARGV[i + 1])
    table.insert(keys, ARGV[i])
    values[ARGV[i]] = ARGV[i + 1]
  end
  table.sort(keys)
  local canonical = tostring(max)
  for _, k in ipairs(keys) do
    canonical = canonical .. '|' .. #k .. ':' .. k .. #values[k] .. ':' .. values[k]
  end
  local combo = 'vr:open:' .. space .. ':' .. redis.sha1hex(canonical)
  local before = redis.call('HGET', key, 'combo')
  if before and before ~= combo then unlist(space, before, name) end
  local info = cjson.encode({max = tonumber(max), keys = keys, values = values})
  redis.call('HSET', key, 'combo', combo, 'comboInfo', info)
end

local function forgetHold(entry)
  local sep = string.find(entry, '\n', 1, true)
  if not sep then return end
  local key, ticket = string.sub(entry, 1, sep - 1), string.sub(entry, sep + 1)
  redis.call('ZREM', 'vr:holds', entry)
  redis.call('ZREM', key .. ':tickets', ticket)
  reindex(key)
end

-- Holds that ran out free their seats in the matchmaking sets too.
local function sweepHolds()
  for _, entry in ipairs(redis.call('ZRANGEBYSCORE', 'vr:holds', '-inf', nowMs(), 'LIMIT', 0, 256)) do
    forgetHold(entry)
  end
end

local function releaseHold(holder)
  local entry = redis.call('GET', 'vr:holder:' .. holder)
  if entry then
    forgetHold(entry)
    redis.call('DEL', 'vr:holder:' .. holder)
  end
end

-- A seat for a client of node `caller`: counted at once when the room is there,
-- otherwise held under `ticket` for `ttl` ms until the client arrives at the room's
-- node. A connection holds one seat at a time: a new hold replaces its last one.
local function take(key, caller, ticket, ttl, holder)
  local f = redis.call('HMGET', key, 'name', 'node', 'url')
  releaseHold(holder)
  if f[2] == caller then
    redis.call('HINCRBY', key, 'members', 1)
    reindex(key)
    return {'local', f[1]}
  end
  local expiry = nowMs() + tonumber(ttl)
  redis.call('ZADD', key .. ':tickets', expiry, ticket)
  redis.call('ZADD', 'vr:holds', expiry, key .. '\n' .. ticket)
  redis.call('SET', 'vr:holder:' .. holder, key .. '\n' .. ticket, 'PX', ttl)
  reindex(key)
  return {'remote', f[1], f[3], ticket}
end

local function place(key, space, name, node, url)
  redis.call('HSET', key, 'name', name, 'node', node, 'url', url, 'members', 0,
             'serial', redis.call('INCR', 'vr:serial'), 'space', space,
             'epoch', redis.call('HGET', 'vr:node:' .. node, 'epoch') or '0')
  redis.call('SADD', 'vr:noderooms:' .. node, key)
end

local function create(space, name, node, url, max, open, visible, lobbyFirst)
  if name == '' then
    repeat
      name = 'room-' .. redis.call('INCR', 'vr:generated')
    until redis.call('EXISTS', roomKey(space, name)) == 0
  end
  local key = roomKey(space, name)
  if redis.call('EXISTS', key) == 1 then
    -- A name held by a registered node stays its own; see 'assert' for a node that
    -- comes back after it was given up.
    if registered(redis.call('HGET', key, 'node')) then return {'refused', 'exists'} end
    drop(key)
  end
  place(key, space, name, node, url)
  redis.call('HSET', key, 'members', 1, 'max', max, 'open', open, 'visible', visible)
  setListing(key, space, name, max, lobbyFirst, #ARGV)
  reindex(key)
  return {'created', name}
end

local function claimName(space, name, node, ticket, ttl, holder)
  local key = roomKey(space, name)
  if redis.call('EXISTS', key) == 0 then return {'refused', 'notFound'} end
  if not registered(redis.call('HGET', key, 'node')) then
    drop(key)
    return {'refused', 'notFound'}
  end
  if redis.call('HGET', key, 'open') ~= '1' then return {'refused', 'closed'} end
  if seatsTaken(key) >= tonumber(redis.call('HGET', key, 'max')) then return {'refused', 'full'} end
  return take(key, node, ticket, ttl, holder)
end

local function matches(info, first)
  for i = first, #ARGV, 2 do
    if info.values[ARGV[i]] ~= ARGV[i + 1] then return false end
  end
  return true
end

-- The oldest room with a free seat among the matchmaking sets that fit: one look at
-- the front of each set, however many rooms are listed.
local function claimRandom(space, node, ticket, ttl, holder, want, expectedFirst)
  sweepHolds()
  for _ = 1, 8 do
    local combos = redis.call('HGETALL', 'vr:combos:' .. space)
    local best, bestSerial
    for i = 1, #combos, 2 do
      local info = cjson.decode(combos[i + 1])
      if (want == 0 or info.max == want) and matches(info, expectedFirst) then
        local front = redis.call('ZRANGE', combos[i], 0, 0, 'WITHSCORES')
        if #front == 0 then
          redis.call('HDEL', 'vr:combos:' .. space, combos[i])
        elseif not best or tonumber(front[2]) < bestSerial then
          best, bestSerial = front[1], tonumber(front[2])
        end
      end
    end
    if not best then return {'refused', 'noMatch'} end
    local key = roomKey(space, best)
    local f = redis.call('HMGET', key, 'node', 'max')
    if not f[1] then
      for i = 1, #combos, 2 do redis.call('ZREM', combos[i], best) end -- without its room
    elseif not registered(f[1]) then
      drop(key)
    elseif seatsTaken(key) < tonumber(f[2]) then
      return take(key, node, ticket, ttl, holder)
    else
      reindex(key)
    end
  end
  return {'refused', 'noMatch'}
end

-- The rooms a node holds, as it knows them, after a gap: listed again with their seat
-- counts, unless another registered node took the name meanwhile (then the name is
-- that node's, and the room is reported lost).
-- ROOMS: SPACE NAME MEMBERS MAX OPEN VISIBLE COUNT [LOBBYKEY VALUE]*COUNT, repeated.
local function assertRooms(node, epoch, url, first)
  if redis.call('HGET', 'vr:node:' .. node, 'epoch') ~= epoch then return {'fenced'} end
  local lost = {'asserted'}
  local i = first
  while i <= #ARGV do
    local space, name, members, max = ARGV[i], ARGV[i + 1], ARGV[i + 2], ARGV[i + 3]
    local open, visible, count = ARGV[i + 4], ARGV[i + 5], tonumber(ARGV[i + 6])
    local lobbyFirst, lobbyLast = i + 7, i + 6 + 2 * count
    i = lobbyLast + 1
    local key = roomKey(space, name)
    local holder = redis.call('HGET', key, 'node')
    if holder and holder ~= node and registered(holder) then
      table.insert(lost, space)
      table.insert(lost, name)
    else
      if holder ~= node then
        if holder then drop(key) end
        place(key, space, name, node, url)
      end
      redis.call('HSET', key, 'epoch', epoch, 'url', url, 'members', members, 'max', max,
                 'open', open, 'visible', visible)
      setListing(key, space, name, max, lobbyFirst, lobbyLast)
      reindex(key)
    end
  end
  return lost
end

local function heartbeat(node, url, ttl, epoch)
  local now = nowMs()
  local last = redis.call('ZSCORE', 'vr:nodes', node)
  -- Only a node that beat in time itself may judge others silent: after Redis itself
  -- stalled (or this node did) every node looks silent, and none of them is gone.
  local steady = last and now - tonumber(last) <= tonumber(ttl)
  redis.call('ZADD', 'vr:nodes', now, node)
  local answer = {'ok', epoch}
  if epoch == '' or redis.call('HGET', 'vr:node:' .. node, 'epoch') ~= epoch then
    local fresh = tostring(redis.call('INCR', 'vr:epoch'))
    redis.call('HSET', 'vr:node:' .. node, 'epoch', fresh, 'url', url)
    answer = {'reassert', fresh}
  end
  if steady then
    for _, gone in ipairs(redis.call('ZRANGEBYSCORE', 'vr:nodes', '-inf', now - tonumber(ttl))) do
      if gone ~= node then
        for _, key in ipairs(redis.call('SMEMBERS', 'vr:noderooms:' .. gone)) do drop(key) end
        redis.call('DEL', 'vr:noderooms:' .. gone, 'vr:node:' .. gone)
        redis.call('ZREM', 'vr:nodes', gone)
      end
    end
  end
  sweepHolds()
  return answer
end

local function depart(node)
  for _, key in ipairs(redis.call('SMEMBERS', 'vr:noderooms:' .. node)) do drop(key) end
  redis.call('DEL', 'vr:noderooms:' .. node, 'vr:node:' .. node)
  redis.call('ZREM', 'vr:nodes', node)
  return 1
end

-- The rooms of this node not asserted under its current epoch: the node removes the
-- ones it no longer has and asserts the others.
local function stale(node, epoch)
  local found = {'stale'}
  for _, key in ipairs(redis.call('SMEMBERS', 'vr:noderooms:' .. node)) do
    local f = redis.call('HMGET', key, 'epoch', 'space', 'name')
    if not f[2] then
      redis.call('SREM', 'vr:noderooms:' .. node, key)
    elseif f[1] ~= epoch then
      table.insert(found, f[2])
      table.insert(found, f[3])
    end
  end
  return found
end

local function owned(space, name, node)
  local key = roomKey(space, name)
  return redis.call('HGET', key, 'node') == node, key
end

local result
if op == 'create' then
  -- create SPACE NAME NODE URL MAX OPEN VISIBLE [LOBBYKEY VALUE]...
  result = create(ARGV[3], ARGV[4], ARGV[5], ARGV[6], ARGV[7], ARGV[8], ARGV[9], 10)
elseif op == 'claimName' then
  -- claimName SPACE NAME NODE TICKET TTL HOLDER
  result = claimName(ARGV[3], ARGV[4], ARGV[5], ARGV[6], ARGV[7], ARGV[8])
elseif op == 'joinOrCreate' then
  -- joinOrCreate SPACE NAME NODE TICKET TTL HOLDER URL MAX OPEN VISIBLE [LOBBYKEY VALUE]...
  result = claimName(ARGV[3], ARGV[4], ARGV[5], ARGV[6], ARGV[7], ARGV[8])
  if result[1] == 'refused' and result[2] == 'notFound' then
    releaseHold(ARGV[8])
    result = create(ARGV[3], ARGV[4], ARGV[5], ARGV[9], ARGV[10], ARGV[11], ARGV[12], 13)
  end
elseif op == 'claimRandom' then
  -- claimRandom SPACE NODE TICKET TTL HOLDER MAXPLAYERS [LOBBYKEY VALUE]...
  result = claimRandom(ARGV[3], ARGV[4], ARGV[5], ARGV[6], ARGV[7], tonumber(ARGV[8]), 9)
elseif op == 'redeem' then
  -- redeem SPACE NAME NODE TICKET: the held seat, now taken
  local mine, key = owned(ARGV[3], ARGV[4], ARGV[5])
  local expiry = mine and redis.call('ZSCORE', key .. ':tickets', ARGV[6])
  result = {'refused', 'badTicket'}
  if expiry then
    redis.call('ZREM', key .. ':tickets', ARGV[6])
    redis.call('ZREM', 'vr:holds', key .. '\n' .. ARGV[6])
    if tonumber(expiry) >= nowMs() then
      redis.call('HINCRBY', key, 'members', 1)
      result = {'local', ARGV[4]}
    end
    reindex(key)
  end
elseif op == 'locate' then
  -- locate SPACE NAME NODE: where a room is, taking no seat (its member comes back to
  -- the place it kept)
  local f = redis.call('HMGET', roomKey(ARGV[3], ARGV[4]), 'name', 'node', 'url')
  if not f[2] or not registered(f[2]) then
    result = {'refused', 'notFound'}
  elseif f[2] == ARGV[5] then
    result = {'local', f[1]}
  else
    result = {'remote', f[1], f[3], ''}
  end
elseif op == 'forfeit' then
  -- forfeit SPACE NAME TICKET: a held seat that will not be used
  local key = roomKey(ARGV[3], ARGV[4])
  redis.call('ZREM', key .. ':tickets', ARGV[5])
  redis.call('ZREM', 'vr:holds', key .. '\n' .. ARGV[5])
  reindex(key)
  result = 1
elseif op == 'releaseHold' then
  -- releaseHold HOLDER
  releaseHold(ARGV[3])
  result = 1
elseif op == 'release' then
  -- release SPACE NAME NODE
  local mine, key = owned(ARGV[3], ARGV[4], ARGV[5])
  if mine and tonumber(redis.call('HGET', key, 'members')) > 0 then
    redis.call('HINCRBY', key, 'members', -1)
    reindex(key)
  end
  result = 1
elseif op == 'publish' then
  -- publish SPACE NAME NODE OPEN VISIBLE [LOBBYKEY VALUE]...
  local mine, key = owned(ARGV[3], ARGV[4], ARGV[5])
  result = 0
  if mine then
    redis.call('HSET', key, 'open', ARGV[6], 'visible', ARGV[7])
    setListing(key, ARGV[3], ARGV[4], redis.call('HGET', key, 'max'), 8, #ARGV)
    reindex(key)
    result = 1
  end
elseif op == 'remove' then
  -- remove SPACE NAME NODE
  local mine, key = owned(ARGV[3], ARGV[4], ARGV[5])
  if mine then drop(key) end
  result = 1
elseif op == 'assert' then
  -- assert NODE EPOCH URL ROOMS...
  result = assertRooms(ARGV[3], ARGV[4], ARGV[5], 6)
elseif op == 'stale' then
  -- stale NODE EPOCH
  result = stale(ARGV[3], ARGV[4])
elseif op == 'heartbeat' then
  -- heartbeat NODE URL TTL EPOCH ("" for a fresh one): stay registered, and clear out
  -- the nodes that stopped beating
  result = heartbeat(ARGV[3], ARGV[4], ARGV[5], ARGV[6])
elseif op == 'depart' then
  -- depart NODE: a node that stops cleanly takes its rooms out at once
  result = depart(ARGV[3])
else
  return redis.error_reply('unknown cluster operation ' .. tostring(op))
end
if opid ~= '' then
  redis.call('SET', 'vr:done:' .. opid, cjson.encode(result), 'PX', 60000)
end
return result
)lua";

// The script above counts a seat as taken from the moment it is promised. With max 4, 2 members
// and 1 unexpired ticket, seatsTaken gives 3, so a claim on an open room passes. For a client of
// another node it adds a ticket, the count becomes 4, and reindex takes the room out of its
// matchmaking set. redeem turns that ticket into a member, so the count stays 4. If the ticket
// runs out instead, seatsTaken stops counting it, and sweepHolds can list the room again, which is
// why each hold is recorded in vr:holds as well as in the room's tickets.
const std::string& clusterScriptSha() {
    // Computed on the first call and kept for the rest of the process; C++ makes other threads
    // wait while the first one runs the lambda. The script's text is constant, so the digest
    // cannot go stale. Two builds with different texts have different digests, and Redis can cache
    // both, yet both work on the same vr: keys. A change to the key layout or to the shape of an
    // answer therefore also meets data written by the other text, including the answers under
    // vr:done, which live for 60 seconds.
    static const std::string sha = [] {
        // SHA-1 gives 20 bytes, and SHA1 writes them through the pointer without knowing how much
        // room is there, so the array must have exactly this constant's size or more. Passing a
        // buffer also matters for threads: for a null pointer OpenSSL uses a static array of its
        // own, which callers would share.
        std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
        // The hash runs over the text exactly as the raw string holds it: the newline after the
        // opening parenthesis, the indentation and the Lua comments all count, so editing one Lua
        // comment already gives a new digest. Redis hashes the bytes it is sent, so the script has
        // to be loaded from this same text, untrimmed; otherwise EVALSHA with this digest answers
        // NOSCRIPT. strlen stops at the first zero byte, so the script must not contain one. Its
        // "\n" sequences are no problem: in a raw string they stay a backslash and an n, for Lua
        // to interpret.
        SHA1(reinterpret_cast<const unsigned char*>(kClusterScript), std::strlen(kClusterScript),
             digest.data());
        // The script makes hex digests of this kind too: setListing names a matchmaking set by the
        // SHA-1 of the size and the sorted lobby pairs. For max 4 and the pair mode, duel it
        // hashes "4|4:mode4:duel". Sorting makes the order of the arguments irrelevant, and the
        // length prefixes keep similar pairs apart: ab with c gives "2:ab1:c", while a with bc
        // gives "1:a2:bc". Without them, rooms with different values could land in one set, and
        // claimRandom would match them by the wrong values.
        std::string hex;
        for (unsigned char byte : digest) {
            // Two lower-case digits for each byte, with a leading zero where needed: 10 becomes
            // "0a", not "a". Without the padding, a digest with a byte below 16 would come out
            // shorter than 40 characters and name no script in Redis. fmt formats an unsigned char
            // as a number, so no cast is needed.
            hex += fmt::format("{:02x}", byte);
        }
        // The digest identifies the text only, not how it is called, so callers and script must
        // agree on argument positions. ARGV[1] and ARGV[2] are the operation id and name, and
        // fixed arguments start at 3. create has seven of them, 3 to 9, so its lobby pairs start
        // at 10; joinOrCreate has ten, so its pairs start at 13. A fixed argument added to an
        // operation also moves the start index passed in its branch. In assert, a room with 2
        // lobby pairs takes 7 + 4 = 11 arguments, and the next room starts right after them.
        return hex;
    }();
    // The reference points to the static string, so it stays valid until static objects are
    // destroyed at exit, and callers need no copy while the program runs.
    return sha;
}

} // namespace velmora::rooms
