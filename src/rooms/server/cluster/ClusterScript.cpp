#include "rooms/server/cluster/ClusterScript.h"

namespace velmora::rooms {

// Keys:
//   vr:node:ID            the node's advertised URL, expiring unless the node beats
//   vr:nodes              every node that has beaten
//   vr:noderooms:ID       the room keys a node owns
//   vr:room:SPACE:NAME    hash: name node url members max open visible serial space lv:*
//   vr:room:...:tickets   sorted set: ticket -> expiry (ms) of seats held for a redirect
//   vr:space:SPACE        sorted set: the open, visible rooms of one app and version, by age
const char* const kClusterScript = R"lua(
local op = ARGV[1]

local function nowMs()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end

local function alive(node)
  return node and redis.call('EXISTS', 'vr:node:' .. node) == 1
end

local function roomKey(space, name)
  return 'vr:room:' .. space .. ':' .. name
end

local function drop(key)
  local fields = redis.call('HMGET', key, 'space', 'name', 'node')
  if fields[1] then redis.call('ZREM', fields[1], fields[2]) end
  if fields[3] then redis.call('SREM', 'vr:noderooms:' .. fields[3], key) end
  redis.call('DEL', key, key .. ':tickets')
end

local function seatsTaken(key)
  redis.call('ZREMRANGEBYSCORE', key .. ':tickets', '-inf', nowMs())
  return tonumber(redis.call('HGET', key, 'members') or '0') + redis.call('ZCARD', key .. ':tickets')
end

-- A seat for a client of node `caller`: counted at once when the room is there,
-- otherwise held under `ticket` for `ttl` ms until the client arrives at the room's node.
local function take(key, caller, ticket, ttl)
  local fields = redis.call('HMGET', key, 'name', 'node', 'url')
  if fields[2] == caller then
    redis.call('HINCRBY', key, 'members', 1)
    return {'local', fields[1]}
  end
  redis.call('ZADD', key .. ':tickets', nowMs() + tonumber(ttl), ticket)
  return {'remote', fields[1], fields[3], ticket}
end

local function setLobbyValues(key, first)
  for _, field in ipairs(redis.call('HKEYS', key)) do
    if string.sub(field, 1, 3) == 'lv:' then redis.call('HDEL', key, field) end
  end
  for i = first, #ARGV, 2 do
    redis.call('HSET', key, 'lv:' .. ARGV[i], ARGV[i + 1])
  end
end

local function list(key, space, name, listed)
  if listed then
    redis.call('ZADD', 'vr:space:' .. space, tonumber(redis.call('HGET', key, 'serial')), name)
  else
    redis.call('ZREM', 'vr:space:' .. space, name)
  end
end

local function create(space, name, node, url, max, open, visible, lobbyFirst)
  if name == '' then
    repeat
      name = 'room-' .. redis.call('INCR', 'vr:generated')
    until redis.call('EXISTS', roomKey(space, name)) == 0
  end
  local key = roomKey(space, name)
  if redis.call('EXISTS', key) == 1 then
    if alive(redis.call('HGET', key, 'node')) then return {'refused', 'exists'} end
    drop(key)
  end
  redis.call('HSET', key, 'name', name, 'node', node, 'url', url, 'members', 1, 'max', max,
             'open', open, 'visible', visible, 'serial', redis.call('INCR', 'vr:serial'),
             'space', 'vr:space:' .. space)
  setLobbyValues(key, lobbyFirst)
  redis.call('SADD', 'vr:noderooms:' .. node, key)
  list(key, space, name, open == '1' and visible == '1')
  return {'created', name}
end

local function claimName(space, name, node, ticket, ttl)
  local key = roomKey(space, name)
  if redis.call('EXISTS', key) == 0 then return {'refused', 'notFound'} end
  if not alive(redis.call('HGET', key, 'node')) then
    drop(key)
    return {'refused', 'notFound'}
  end
  if redis.call('HGET', key, 'open') ~= '1' then return {'refused', 'closed'} end
  if seatsTaken(key) >= tonumber(redis.call('HGET', key, 'max')) then return {'refused', 'full'} end
  return take(key, node, ticket, ttl)
end

if op == 'create' then
  -- create SPACE NAME NODE URL MAX OPEN VISIBLE [LOBBYKEY VALUE]...
  return create(ARGV[2], ARGV[3], ARGV[4], ARGV[5], ARGV[6], ARGV[7], ARGV[8], 9)

elseif op == 'claimName' then
  -- claimName SPACE NAME NODE TICKET TTL
  return claimName(ARGV[2], ARGV[3], ARGV[4], ARGV[5], ARGV[6])

elseif op == 'joinOrCreate' then
  -- joinOrCreate SPACE NAME NODE TICKET TTL URL MAX OPEN VISIBLE [LOBBYKEY VALUE]...
  local claim = claimName(ARGV[2], ARGV[3], ARGV[4], ARGV[5], ARGV[6])
  if claim[1] ~= 'refused' or claim[2] ~= 'notFound' then return claim end
  return create(ARGV[2], ARGV[3], ARGV[4], ARGV[7], ARGV[8], ARGV[9], ARGV[10], 11)
elseif op == 'claimRandom' then
  -- claimRandom SPACE NODE TICKET TTL MAXPLAYERS [LOBBYKEY VALUE]...
  local space, want = ARGV[2], tonumber(ARGV[6])
  for _, name in ipairs(redis.call('ZRANGE', 'vr:space:' .. space, 0, -1)) do
    local key = roomKey(space, name)
    local fields = redis.call('HMGET', key, 'node', 'open', 'visible', 'max')
    if not fields[1] then
      redis.call('ZREM', 'vr:space:' .. space, name)
    elseif not alive(fields[1]) then
      drop(key)
    elseif fields[2] == '1' and fields[3] == '1' and (want == 0 or tonumber(fields[4]) == want) then
      local matches = true
      for i = 7, #ARGV, 2 do
        if redis.call('HGET', key, 'lv:' .. ARGV[i]) ~= ARGV[i + 1] then matches = false end
      end
      if matches and seatsTaken(key) < tonumber(fields[4]) then
        return take(key, ARGV[3], ARGV[4], ARGV[5])
      end
    end
  end
  return {'refused', 'noMatch'}

elseif op == 'redeem' then
  -- redeem SPACE NAME NODE TICKET
  local key = roomKey(ARGV[2], ARGV[3])
  if redis.call('HGET', key, 'node') ~= ARGV[4] then return 0 end
  local expiry = redis.call('ZSCORE', key .. ':tickets', ARGV[5])
  if not expiry then return 0 end
  redis.call('ZREM', key .. ':tickets', ARGV[5])
  if tonumber(expiry) < nowMs() then return 0 end
  redis.call('HINCRBY', key, 'members', 1)
  return 1

elseif op == 'locate' then
  -- locate SPACE NAME NODE: where a room is, taking no seat (its member comes back to
  -- the place it kept)
  local key = roomKey(ARGV[2], ARGV[3])
  local fields = redis.call('HMGET', key, 'name', 'node', 'url')
  if not fields[2] or not alive(fields[2]) then return {'refused', 'notFound'} end
  if fields[2] == ARGV[4] then return {'local', fields[1]} end
  return {'remote', fields[1], fields[3], ''}

elseif op == 'release' then
  -- release SPACE NAME NODE
  local key = roomKey(ARGV[2], ARGV[3])
  if redis.call('HGET', key, 'node') == ARGV[4] then redis.call('HINCRBY', key, 'members', -1) end
  return 1

elseif op == 'publish' then
  -- publish SPACE NAME NODE OPEN VISIBLE [LOBBYKEY VALUE]...
  local key = roomKey(ARGV[2], ARGV[3])
  if redis.call('HGET', key, 'node') ~= ARGV[4] then return 0 end
  redis.call('HSET', key, 'open', ARGV[5], 'visible', ARGV[6])
  setLobbyValues(key, 7)
  list(key, ARGV[2], ARGV[3], ARGV[5] == '1' and ARGV[6] == '1')
  return 1

elseif op == 'remove' then
  -- remove SPACE NAME NODE
  local key = roomKey(ARGV[2], ARGV[3])
  if redis.call('HGET', key, 'node') == ARGV[4] then drop(key) end
  return 1

elseif op == 'heartbeat' then
  -- heartbeat NODE URL TTL: stay alive, and clear out the nodes that stopped beating
  redis.call('SET', 'vr:node:' .. ARGV[2], ARGV[3], 'PX', ARGV[4])
  redis.call('SADD', 'vr:nodes', ARGV[2])
  for _, node in ipairs(redis.call('SMEMBERS', 'vr:nodes')) do
    if redis.call('EXISTS', 'vr:node:' .. node) == 0 then
      for _, key in ipairs(redis.call('SMEMBERS', 'vr:noderooms:' .. node)) do drop(key) end
      redis.call('DEL', 'vr:noderooms:' .. node)
      redis.call('SREM', 'vr:nodes', node)
    end
  end
  return 1

elseif op == 'depart' then
  -- depart NODE: a node that stops cleanly takes its rooms out at once
  redis.call('DEL', 'vr:node:' .. ARGV[2])
  for _, key in ipairs(redis.call('SMEMBERS', 'vr:noderooms:' .. ARGV[2])) do drop(key) end
  redis.call('DEL', 'vr:noderooms:' .. ARGV[2])
  redis.call('SREM', 'vr:nodes', ARGV[2])
  return 1
end
return redis.error_reply('unknown cluster operation ' .. tostring(op))
)lua";

} // namespace velmora::rooms
